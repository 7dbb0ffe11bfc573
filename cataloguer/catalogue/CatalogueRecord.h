#pragma once

#include "engine/FieldDef.h"

#include <QList>

namespace kv {

// The fields of a catalogue table (the open catalogue, the import table and the undo table share them),
// in their stored order, with the labels the grids show.
QList<FieldDef> catalogueFieldDefs();

// The fields of the file list "KV32LIST.DB", in their stored order; "Groesse" holds any file size
// (0 and up, 64 bits).
QList<FieldDef> fileListFieldDefs();

} // namespace kv
