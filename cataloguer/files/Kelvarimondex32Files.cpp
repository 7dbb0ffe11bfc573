#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::Entfernen1Click() {}
void TKelvarimondex32Main::DateisuchenItemClick() {}
