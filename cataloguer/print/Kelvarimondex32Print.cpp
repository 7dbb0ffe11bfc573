/*
 * Both print menu handlers of the main window do nothing.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::QuickReport1Click() {}
void TKelvarimondex32Main::Datenmengedrucken1Click() {}
