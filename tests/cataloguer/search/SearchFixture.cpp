/*
 * Test helpers that write catalogue files from plain row descriptions and read record names back
 * out of a data set. Each row is converted into a list of field values, and those values are
 * stored into the fields named by the undo key-field list, matched by position. Reading back
 * returns names sorted, so the result does not depend on record order.
 */
#include "SearchFixture.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/Undo.h"

namespace kv::test {

namespace {

QVariant text(const char *value)
{
    // A null pointer becomes a null variant, which leaves the field empty.
    return value == nullptr ? QVariant() : QVariant(QString::fromUtf8(value));
}

QVariant number(int value)
{
    // Any negative number, such as the default -1, gives a null variant and so an empty field.
    return value < 0 ? QVariant() : QVariant(qint64(value));
}

} // namespace

QVariantList valuesOf(const CatalogueRow &row)
{
    // The order here must match the undo key-field order, because appendRow pairs the two lists by
    // index.
    return {text(row.name),      number(row.mediumNumber), number(row.count), number(row.of),
            text(row.medium),    text(row.drive),          text(row.label),   text(row.serial),
            text(row.totalSize), text(row.freeSpace),      text(row.status),  text(row.stamp),
            text(row.category)};
}

void appendRow(Table &table, const CatalogueRow &row)
{
    const QVariantList values = valuesOf(row);
    table.append();
    const QStringList &fields = kv::undo::keyFields();
    // Loops over the key fields, so each value lands in the field at the same position.
    for (int i = 0; i < fields.size(); ++i)
        table.fieldByName(fields[i]).setValue(values[i]);
    table.post();
}

void writeCatalogue(const QString &path, const QList<CatalogueRow> &rows)
{
    Table table;
    table.setTableName(path);
    table.setFieldDefs(catalogueFieldDefs());
    // The file is created before the indexes are added and before it is opened.
    table.createTable();
    table.addIndex(QString(), QStringLiteral("Name"), true, true);
    table.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
    table.open();
    for (const CatalogueRow &row : rows)
        appendRow(table, row);
}

QStringList sortedNames(DataSet &dataSet)
{
    QStringList names;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        names.append(dataSet.fieldByName(QStringLiteral("Name")).asString());
    // Sorting makes the result independent of the order the data set walks its records.
    names.sort();
    return names;
}

} // namespace kv::test
