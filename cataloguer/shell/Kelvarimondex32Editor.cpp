// The main window's commands of the record editor.
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/shell/Kelvarimondex32.h"

void TKelvarimondex32Main::EingabeItemClick()
{
    // Hidden menu items keep their keys: the command checks for itself.
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    ShowRecordEditor();
}

void TKelvarimondex32Main::ShowRecordEditor()
{
    RecordEditorLinks links;
    links.owner = this;
    links.catalogue = &KV32;
    links.source = &KV32DS;
    links.scanCommand = [this] { ScanBtnClick(); };
    // The editor's own button keeps the pending record: only the main window's command posts it.
    links.overviewCommand = [this] { ShowOverviewOnCatalogue(DBUeberOnFirstUse(), false); };
    ::ShowRecordEditor(links);
}
