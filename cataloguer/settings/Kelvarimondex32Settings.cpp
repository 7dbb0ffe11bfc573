/*
 * Gives the main window's settings menu item a handler that does nothing.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::Einstellungen1Click() {}
