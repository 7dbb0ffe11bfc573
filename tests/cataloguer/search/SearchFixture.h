#pragma once

#include "engine/Table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv::test {

// A catalogue record as the search tests write it; a null text or a medium number of -1 leaves the
// field empty.
struct CatalogueRow {
    const char *name = nullptr;
    int mediumNumber = -1;
    const char *medium = nullptr;
    const char *drive = nullptr;
    const char *label = nullptr;
    const char *serial = nullptr;
    const char *totalSize = nullptr;
    const char *freeSpace = nullptr;
    const char *status = nullptr;
    const char *category = nullptr;
    const char *stamp = nullptr;
    int count = -1;
    int of = -1;
};

// The values of a row for the thirteen matched fields, "Name" to "Kategorie".
QVariantList valuesOf(const CatalogueRow &row);

// Creates a catalogue file (primary index on "Name", plus "KategorieIndex" on "Kategorie;Name") holding
// these records.
void writeCatalogue(const QString &path, const QList<CatalogueRow> &rows);
void appendRow(Table &table, const CatalogueRow &row);

// The names of every record of an open data set, sorted, walking it from the first record.
QStringList sortedNames(DataSet &dataSet);

} // namespace kv::test
