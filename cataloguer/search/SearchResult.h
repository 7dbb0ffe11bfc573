#pragma once

#include <QString>

class TKelvarimondex32Main;

namespace kv {
class Table;
}

namespace kv::search {

struct SearchStatement;

// How the overview shows a result: modeless, or modal with "Datenmenge löschen" (the media search).
enum class ResultShowing { Modeless, ModalWithDeletion };

// Runs a statement over the open catalogue in the main window's query KV32SQL, with the catalogue's
// own folder as the database folder and confined to reading (the catalogue's table, or for the user's
// statement the table files of that folder), and shows the result in the overview in SQL mode. A statement
// the engine refuses raises its error after the overview's grid has been bound to the closed result; the
// overview is then not shown and OverviewSQLMode keeps its value. Without an open catalogue nothing happens.
void showSearchResult(TKelvarimondex32Main &main, const SearchStatement &statement, ResultShowing showing);

// The catalogue table's file name (without folder) as the statements name it.
QString catalogueFileName(const Table &catalogue);

// "Execute User SQL": the setting UserSQL with every "%1" replaced by the quoted table file, shown
// modeless.
void runUserStatement(TKelvarimondex32Main &main);

} // namespace kv::search
