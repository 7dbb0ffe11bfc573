// The main window's side of the database overview.
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "platform/Error.h"

#include "ui_DBUebersicht.h"

#include <QPushButton>

// The overview on the catalogue table.
void TKelvarimondex32Main::UebersichtBtnClick()
{
    if (!CatalogueOpen)
        return;
    ShowOverviewOnCatalogue(*this, true);
}

void ShowOverviewOnCatalogue(TKelvarimondex32Main &owner, bool postPending)
{
    kv::Table &KV32 = owner.KV32;
    TDBUeber &overview = TDBUeber::createOnFirstUse(owner);
    OverviewSQLMode = false;
    try {
        owner.KV32SQL.close();
    } catch (const kv::Error &) {
        // A result that will not close is left as it is; table mode does not read it.
    }
    overview.BindGrid(&owner.KV32DS);
    if (postPending) {
        // The grid shows what the engine holds now; a pending record is posted if changed, else dropped.
        KV32.checkBrowseMode();
        KV32.refresh();
    }
    overview.RestoreNormalCentred();
    overview.ui()->KriterienLoeschen->hide();
    overview.show();
    // An overview that is already the active window gets no activation, yet its mode may have changed.
    overview.FormActivate();
    overview.raise();
    overview.activateWindow();
}
