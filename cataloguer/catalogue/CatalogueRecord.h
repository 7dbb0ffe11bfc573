#pragma once

#include "engine/FieldDef.h"

#include <QList>

namespace kv {

class DataSet;

// The fields of a catalogue table (the open catalogue, the import table and the undo table share them),
// in their stored order, with the labels the grids show.
QList<FieldDef> catalogueFieldDefs();
// The key of every catalogue table: the primary index on "Name", unique and case-sensitive.
IndexDef catalogueKey();

// The fields of the file list "KV32LIST.DB", in their stored order; "Groesse" holds any file size
// (0 and up, 64 bits).
QList<FieldDef> fileListFieldDefs();

// Writes the record being inserted or edited in an open catalogue table, as every save does. A catalogue
// stores no record without a name: one whose Name is empty is cancelled instead (a new record dropped,
// an edited one back to its stored values). A post that fails raises and leaves the record pending.
void postPendingCatalogueRecord(DataSet &catalogue);

} // namespace kv
