/*
 * Points the main window's KV32SQL query at the open catalogue, applies a search statement to it
 * and shows the result in the overview. The overview appears either modelessly, or modally with
 * its delete-by-criteria view. runUserStatement wraps the user's SQL, targeting the catalogue's
 * file name, in such a statement, which may read the whole database folder.
 */
#include "cataloguer/search/SearchResult.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/search/SearchStatements.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"

#include <QFileInfo>

namespace kv::search {

QString catalogueFileName(const Table &catalogue)
{
    return QFileInfo(catalogue.filePath()).fileName();
}

void showSearchResult(TKelvarimondex32Main &main, const SearchStatement &statement, ResultShowing showing)
{
    // A search dialog left on screen after its catalogue was closed has nothing to search.
    if (!CatalogueOpen)
        return;
    TDBUeber &overview = TDBUeber::createOnFirstUse(main);
    const QFileInfo catalogue(main.KV32.filePath());
    kv::Query &query = main.KV32SQL;
    // Closed before its database and statement change, so the old result is not kept open while
    // they are replaced.
    query.close();
    query.setDatabaseName(catalogue.absolutePath());
    if (statement.readsDatabaseFolder)
        query.confineToDatabaseFolder();
    else
        query.confineTo(catalogue.absoluteFilePath());
    statement.applyTo(query);
    // Bound before open, so the grid shows the new result as soon as it is opened.
    overview.BindGrid(&main.KV32SQLDataSource);
    query.open();

    const bool modal = showing == ResultShowing::ModalWithDeletion;
    if (modal) {
        // The overview is closed first, so the modal view starts from a closed window and exec
        // below can show it.
        overview.close();
        overview.ShowKriterienLoeschen();
    }
    overview.RestoreNormalCentred();
    // Set before exec, because exec returns only when the modal overview closes.
    OverviewSQLMode = true;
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

void runUserStatement(TKelvarimondex32Main &main)
{
    TDBUeber::createOnFirstUse(main).RestoreNormalCentred();
    SearchStatement statement;
    statement.sql = userStatement(UserSQL, catalogueFileName(main.KV32));
    statement.readsDatabaseFolder = true;
    showSearchResult(main, statement, ResultShowing::Modeless);
}

} // namespace kv::search
