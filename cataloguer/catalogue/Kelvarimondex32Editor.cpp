// The main window's commands of the record editor.
#include "cataloguer/catalogue/DBUebersicht.h"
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

void ShowRecordEditor()
{
    TKelvarimondex32Main *main = Kelvarimondex32Main;
    if (main == nullptr)
        return;
    RecordEditorLinks links;
    links.owner = main;
    links.catalogue = &main->KV32;
    links.source = &main->KV32DS;
    links.scanCommand = [main] { main->ScanBtnClick(); };
    // The editor's own button keeps the pending record: only the main window's command posts it.
    links.overviewCommand = [main] { ShowOverviewOnCatalogue(*main, false); };
    ShowRecordEditor(links);
}
