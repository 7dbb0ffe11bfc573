#pragma once

#include "engine/FieldDef.h"
#include "engine/Table.h"

#include <QList>
#include <QString>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv::test {

// The catalogue record: fifteen fields, primary index on "Name".
QList<FieldDef> catalogueFields();
// The file-list record: six fields, primary index on all six.
QList<FieldDef> fileListFields();
QString fileListPrimaryFields();

// Creates a table file with the given fields and, when primaryFields is not empty, its primary index.
void createTable(const QString &path, const QList<FieldDef> &fields, const QString &primaryFields);

// Appends one catalogue record (name and medium number) through the data set and posts it.
void appendCatalogue(Table &table, const QString &name, int mediumNumber = 1, const QString &category = {});

// Names of the records in the current order, walking the open data set from its first record.
QStringList namesInOrder(DataSet &dataSet, const QString &field = QStringLiteral("Name"));

} // namespace kv::test
