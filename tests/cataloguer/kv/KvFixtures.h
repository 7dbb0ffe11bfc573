#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {
class Table;
}

namespace kv::test {

// The fixture folder of the KV tests (ends in "/").
QString kvFixtureDir();
// The case folders below fixtures/<kind>, by name.
QStringList kvFixtureCases(const QString &kind);

// A catalogue as the fixtures write it: a line of field names, then one line per record with the
// values of those fields, TAB between them; "\\" and "\uXXXX" stand for a backslash and a character.
using CatalogueRows = QList<QStringList>;
CatalogueRows parseCatalogueText(const QByteArray &text, QStringList *fieldNames = nullptr);
// The rows of a catalogue table in "Name" order, the fields named in the fixture files.
CatalogueRows rowsOf(Table &table);
// Appends the rows to an open table.
void appendRows(Table &table, const QStringList &fieldNames, const CatalogueRows &rows);

// A KV file of format 14 with these names (every other field empty), header count as given.
QByteArray kvFileOf(const QStringList &names, int headerCount = -1, quint8 format = 14);

} // namespace kv::test
