#include "cataloguer/search/SearchResult.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/search/SearchStatements.h"
#include "cataloguer/settings/Settings.h"

#include <QFileInfo>

namespace kv::search {

QString catalogueFileName(const Table &catalogue)
{
    return QFileInfo(catalogue.filePath()).fileName();
}

void showSearchResult(const SearchLinks &links, const SearchStatement &statement, ResultShowing showing)
{
    // A search dialog left on screen after its catalogue was closed has nothing to search.
    if (!links.state.CatalogueOpen())
        return;
    TDBUeber &overview = links.overview.DBUeberOnFirstUse();
    const QFileInfo catalogue(links.data.KV32.filePath());
    kv::Query &query = links.data.KV32SQL;
    query.close();
    query.setDatabaseName(catalogue.absolutePath());
    if (statement.readsDatabaseFolder)
        query.confineToDatabaseFolder();
    else
        query.confineTo(catalogue.absoluteFilePath());
    statement.applyTo(query);
    overview.BindGrid(&links.data.KV32SQLDataSource);
    query.open();

    const bool modal = showing == ResultShowing::ModalWithDeletion;
    if (modal) {
        overview.close();
        overview.ShowKriterienLoeschen();
    }
    overview.RestoreNormalCentred();
    links.state.setOverviewSQLMode(true);
    if (modal) {
        overview.exec();
        return;
    }
    overview.show();
    // An overview that is already the active window gets no activation, yet its mode has changed.
    overview.FormActivate();
    overview.raise();
    overview.activateWindow();
}

void runUserStatement(const SearchLinks &links)
{
    links.overview.DBUeberOnFirstUse().RestoreNormalCentred();
    SearchStatement statement;
    statement.sql = userStatement(UserSQL, catalogueFileName(links.data.KV32));
    statement.readsDatabaseFolder = true;
    showSearchResult(links, statement, ResultShowing::Modeless);
}

} // namespace kv::search
