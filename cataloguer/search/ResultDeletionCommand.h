#pragma once

class QWidget;

namespace kv {
class CatalogueData;
class CatalogueState;
class StatusBarSigns;
} // namespace kv

namespace kv::search {

// "Datenmenge löschen" of the overview: after the warning question, deletes from the catalogue the
// record of every row of the search result KV32SQL, with the wait box (its "Abbrechen" stops after the
// current row) and the status bar's progress bar; the result's grid stays frozen meanwhile. Everything set up
// for the run is undone also when a deletion fails; the failure then reaches the caller.
void deleteResultRecords(CatalogueData &data, CatalogueState &state, StatusBarSigns &signs,
                         QWidget &overview);

} // namespace kv::search
