#pragma once

#include "engine/FieldDef.h"

#include <QList>

namespace kv {

// The fields of a catalogue table (the open catalogue, the import table and the undo table share them),
// in their stored order, with the labels the grids show.
QList<FieldDef> catalogueFieldDefs();

// The fields of the file list "KV32LIST.DB", in their stored order; "Groesse" accepts 0 to 999999999.
QList<FieldDef> fileListFieldDefs();

} // namespace kv
