/*
 * Empty handlers for four search-menu commands of the main window: clicking them does nothing.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::SuchenMenuClick() {}
void TKelvarimondex32Main::FreienSpeichersuchenItemClick() {}
void TKelvarimondex32Main::BereichsuchenItemClick() {}
void TKelvarimondex32Main::ExecuteSQL1Click() {}
