#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kv::test {

// A catalogue described as text, as the export cases keep it: the first line names the fields, each
// further line is a record, cells separated by tabs. An empty cell is an empty field; "\n" in a cell
// stands for a line break.
struct CatalogueText {
    QStringList fields;
    QList<QStringList> records;
};

CatalogueText parseCatalogueText(const QByteArray &utf8);
// Creates the catalogue file at path (folders made, primary index on Name) with these records.
void createCatalogueFrom(const QString &path, const CatalogueText &catalogue);

// "key=value" lines.
QMap<QString, QString> parseSettings(const QByteArray &utf8);

// The names of the files in a folder (not below it), sorted.
QStringList filesIn(const QString &folder);

} // namespace kv::test
