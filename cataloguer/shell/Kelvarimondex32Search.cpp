// The main window's side of the media searches and the user's own statement.
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/search/SearchResult.h"
#include "cataloguer/search/SucheBereich.h"
#include "cataloguer/search/Suchen.h"
#include "cataloguer/search/SuchenSpeicher.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "platform/UserAction.h"

// Each search dialog is made on first use and kept; it needs an open catalogue and no tree build
// running.
void TKelvarimondex32Main::SuchenMenuClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    // The previous search's fields are emptied before the kept dialog is shown again.
    TSuchenDialog &dialog = TSuchenDialog::createOnFirstUse(*this, searchLinks());
    dialog.emptyFields();
    dialog.showAgain();
}

void TKelvarimondex32Main::FreienSpeichersuchenItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    Tspeichersuchen &dialog = Tspeichersuchen::createOnFirstUse(*this, searchLinks());
    // The DB overview is made on its first use before the dialog chooses its first value.
    DBUeberOnFirstUse();
    dialog.chooseFirstValue();
    dialog.showAgain();
}

void TKelvarimondex32Main::BereichsuchenItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    TBereichSuchen &dialog = TBereichSuchen::createOnFirstUse(*this, searchLinks());
    dialog.startValues();
    dialog.showAgain();
}

void TKelvarimondex32Main::ExecuteSQL1Click()
{
    if (!m_state.CatalogueOpen())
        return;
    // Runs under runUserAction, so a failure is reported there; unlike the dialogs, it is allowed
    // during a tree build.
    kv::runUserAction([this] { kv::search::runUserStatement(searchLinks()); });
}

kv::search::SearchLinks TKelvarimondex32Main::searchLinks()
{
    return {m_state, m_data, *this};
}
