/*
 * Turns tab-separated catalogue text into a field list and records, writes such records into a new
 * catalogue file, reads "key=value" text into a map, and lists the files in a folder.
 * createCatalogueFrom first calls createCatalogue to make an empty file with its Name index. It
 * then opens that file through a table of its own and posts one record per text line.
 */
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "engine/Table.h"
#include "tests/cataloguer/support/SavingFixture.h"

#include <QDir>

namespace kv::test {

CatalogueText parseCatalogueText(const QByteArray &utf8)
{
    CatalogueText catalogue;
    QStringList lines = QString::fromUtf8(utf8).split(u'\n');
    // Splitting text that ends in a newline leaves one empty last element, and dropping it keeps
    // that element from becoming an empty record. Only that single element is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines) {
        QStringList cells = line.split(u'\t');
        for (QString &cell : cells)
            cell.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // The first line, even an empty one, becomes the field list; every later line is a record.
        if (catalogue.fields.isEmpty())
            catalogue.fields = cells;
        else
            catalogue.records.append(cells);
    }
    return catalogue;
}

void createCatalogueFrom(const QString &path, const CatalogueText &catalogue)
{
    createCatalogue(path, {});
    Table table;
    table.setTableName(path);
    table.open();
    table.beginBatch(10000);
    for (const QStringList &record : catalogue.records) {
        table.append();
        // Cells beyond the number of fields are ignored, and a short record leaves its remaining
        // fields unset.
        for (int i = 0; i < catalogue.fields.size() && i < record.size(); ++i) {
            if (!record[i].isEmpty())
                table.fieldByName(catalogue.fields[i]).setAsString(record[i]);
        }
        table.post();
    }
    table.endBatch();
}

QMap<QString, QString> parseSettings(const QByteArray &utf8)
{
    QMap<QString, QString> settings;
    for (const QString &line : QString::fromUtf8(utf8).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        // "equals > 0" skips lines without '=' and lines that start with it. Only the key is
        // trimmed, so "a = b" gives key "a" and value " b". A repeated key replaces the earlier
        // value.
        if (equals > 0)
            settings.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    return settings;
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The list is sorted again by plain case-sensitive QString comparison, whatever order QDir
    // gave.
    names.sort();
    return names;
}

} // namespace kv::test
