// The main window's commands of the record editor.
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::EingabeItemClick()
{
    // Hidden menu items keep their keys: the command checks for itself.
    if (!CatalogueOpen || TreeBuildRunning)
        return;
    ShowRecordEditor();
}
