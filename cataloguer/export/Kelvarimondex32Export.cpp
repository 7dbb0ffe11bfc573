/*
 * Defines four of the main window's export menu handlers, each with an empty body.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::ASCIIItemClick() {}
void TKelvarimondex32Main::dBaseItemClick() {}
void TKelvarimondex32Main::ExpHTMLItemClick() {}
void TKelvarimondex32Main::DatenmengeexportierenASCII1Click() {}
