#pragma once

#include "engine/BatchMove.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/Table.h"

namespace kv {

// The program's data components, owned by the main window for the life of the program; the windows
// and commands that show or change the catalogue, the file list or a query result bind to them.
class CatalogueData {
public:
    CatalogueData() = default;
    CatalogueData(const CatalogueData &) = delete;
    CatalogueData &operator=(const CatalogueData &) = delete;

    kv::Table KV32; // the open catalogue
    kv::DataSource KV32DS{&KV32};
    kv::Query KV32SQL; // media searches and the user's own statement
    kv::DataSource KV32SQLDataSource{&KV32SQL};
    kv::Table KV32Import;     // a second catalogue read by the import and the merge
    kv::BatchMove BatchMove2; // KV32Import into KV32, append-and-update
    kv::Table Undo;           // "Undo.db" in ProgramDir
    kv::DataSource UndoDataSource{&Undo};
    kv::BatchMove UndoBatch; // Undo into KV32, append-and-update
    kv::Table ParadoxFiles;  // the file list "KV32LIST.DB" in DatenbankPfad
    kv::DataSource DataSource1{&ParadoxFiles};
    kv::Query Query1; // the file search's query
    kv::DataSource DataSource2{&Query1};
};

} // namespace kv
