// The main window's commands of the record editor.
#include "cataloguer/Globals.h"
#include "cataloguer/Kelvarimondex32.h"
#include "cataloguer/Programmdaten_eingeben.h"

void TKelvarimondex32Main::EingabeItemClick()
{
    // Hidden menu items keep their keys: the command checks for itself.
    if (!CatalogueOpen || TreeBuildRunning)
        return;
    ShowRecordEditor();
}
