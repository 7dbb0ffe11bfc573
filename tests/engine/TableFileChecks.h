#pragma once

// Checks of a table file from both sides: through the sqlite3 shell with nothing of the engine loaded,
// and through the engine's orders against the definition of those orders, the engine's collations that
// files of earlier versions kept in their indexes.

#include "engine/FieldDef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {
class Table;
}

namespace kv::test {

// A statement the shell must run; its output.
QString shellMust(const QString &path, const QString &sql);
// The shell finds the file sound and counts its records.
void expectShellChecksAndCounts(const QString &path, int count);

// The values of a field in an order given through the engine's collations (the definition every order of
// the table must follow), ties by rowid.
QStringList collatedOrder(const QString &path, const QString &field, const QString &order);
// The values of a field along one of the engine's orders ("" for the primary index), the file read only.
QStringList inIndexOrder(const QString &path, const QString &index, const QString &field);

// One order the engine keeps for a table, and the same order through the engine's collations.
struct IndexOrder {
    const char *index; // "" for the primary index
    const char *sql;
};
extern const QList<IndexOrder> catalogueOrders;
extern const QList<IndexOrder> fileListOrders;

// Every order walked from its start, and read as the grid reads it, in ranges of records from places
// within it, shows the field as the collated order does.
void expectOrders(const QString &path, const QList<IndexOrder> &orders, const QString &field);

// The secondary indexes the programs make on a catalogue and on the file list (the file opened
// exclusively for that).
QList<IndexDef> catalogueIndexes(); // the primary index too
void addCatalogueIndexes(const QString &path);
void addFileListIndexes(const QString &path);

// Appends a catalogue record through the data set and posts it.
void appendNamed(Table &table, const QString &name, int medium, const QString &category,
                 const QString &label);

// Files as earlier versions made them: indexes through the engine's collations, records with umlauts,
// ß and both cases.
void makeOldCatalogue(const QString &path, int records);
void makeOldFileList(const QString &path, int records);
// Whether an index of the file sorts through the engine's collations.
bool sortsThroughCollations(const QString &path);

} // namespace kv::test
