// The main window's side of the database overview.
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/shell/Kelvarimondex32.h"

// The overview on the catalogue table.
void TKelvarimondex32Main::UebersichtBtnClick()
{
    if (!m_state.CatalogueOpen())
        return;
    ShowOverviewOnCatalogue(DBUeberOnFirstUse(), true);
}

TDBUeber &TKelvarimondex32Main::DBUeberOnFirstUse()
{
    return TDBUeber::createOnFirstUse(*this, overviewLinks());
}

kv::OverviewLinks TKelvarimondex32Main::overviewLinks()
{
    return {m_state, m_data, *this, *this, KVDBPopup, KVDBPopupSQL};
}
