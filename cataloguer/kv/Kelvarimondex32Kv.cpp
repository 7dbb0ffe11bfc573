/*
 * Import and ExpKVItemClick of the main window do nothing.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::Import() {}
void TKelvarimondex32Main::ExpKVItemClick() {}
