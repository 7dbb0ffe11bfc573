#pragma once

namespace kv {

class Table;

// The maintenance commands of the settings dialog on the catalogue and on the file list. Each switches
// the table's data-aware controls off while it runs and leaves the table open in the order it had.
// Failures go to the caller.
namespace tableCommands {

// On the open catalogue. A record being edited is written first; emptying copies nothing into the undo
// table.
void packCatalogue(Table &catalogue);
void emptyCatalogue(Table &catalogue);
// Rebuilds every index; the table returns to its former exclusive state.
void reindexCatalogue(Table &catalogue);

// The file list "KV32LIST.DB" in DatenbankPfad, opened first when it is not open: in the order of
// "DateinameIndex" when SekIndexActive is on and that index exists, else in primary order. It stays
// open afterwards.
void prepareFileList(Table &fileList);
void packFileList(Table &fileList);
// Also deletes the check file (a failure there is ignored): every scanned medium is forgotten.
void emptyFileList(Table &fileList);
void reindexFileList(Table &fileList);
// The three secondary indexes deleted (the first failure ends the deleting), the file list opened
// again shared. Every failure is ignored.
void deleteSecondaryIndexes(Table &fileList);

} // namespace tableCommands
} // namespace kv
