/*
 * Builds the data the engine tests share: the field lists of the catalogue and file-list tables,
 * with the key list for the latter, and helpers that create a table file, append and post one
 * catalogue record, or walk a data set to collect one field's values. The helpers use the same
 * Table calls the tests check.
 */
#include "EngineFixtures.h"

namespace kv::test {

QList<FieldDef> catalogueFields()
{
    return {
        FieldDef::text(QStringLiteral("Name"), 255, QStringLiteral("Programmname")),
        FieldDef::smallInt(QStringLiteral("DatentraegerNr"), QStringLiteral("Datenträger-Nr.")),
        FieldDef::smallInt(QStringLiteral("Datentraeger_Anzahl"), QStringLiteral("Datenträger Anzahl")),
        FieldDef::smallInt(QStringLiteral("von")),
        FieldDef::text(QStringLiteral("Datentraeger"), 255, QStringLiteral("Datenträger")),
        FieldDef::text(QStringLiteral("Laufwerk"), 1),
        FieldDef::text(QStringLiteral("Label"), 11),
        FieldDef::text(QStringLiteral("Serien_Nr"), 8, QStringLiteral("Serien Nr.")),
        FieldDef::text(QStringLiteral("Gesamte_Groesse"), 255),
        FieldDef::text(QStringLiteral("Freier_Speicher"), 255),
        FieldDef::text(QStringLiteral("Status"), 255),
        FieldDef::text(QStringLiteral("Datum_Uhrzeit"), 255, QStringLiteral("Datum/Uhrzeit")),
        FieldDef::text(QStringLiteral("Kategorie"), 255),
        FieldDef::memo(QStringLiteral("Memo")),
        FieldDef::binary(QStringLiteral("Grafik")),
    };
}

QList<FieldDef> fileListFields()
{
    // A range inside 32 bits, so this integer column stays 32 bits wide and refuses negative sizes
    // as well as sizes of 1000000000 and more.
    FieldDef size = FieldDef::integer(QStringLiteral("Groesse"));
    size.minValue = 0;
    size.maxValue = 999999999;
    return {
        FieldDef::text(QStringLiteral("Verzeichnis"), 255), FieldDef::text(QStringLiteral("Dateiname"), 255),
        FieldDef::text(QStringLiteral("Erweiterung"), 5),   size,
        FieldDef::text(QStringLiteral("Label"), 11),        FieldDef::text(QStringLiteral("VolID"), 8),
    };
}

QString fileListPrimaryFields()
{
    return QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID");
}

void createTable(const QString &path, const QList<FieldDef> &fields, const QString &primaryFields)
{
    // A short-lived Table only creates the file and, when asked, the index; callers open the file
    // with a Table of their own.
    Table table;
    table.setTableName(path);
    table.setFieldDefs(fields);
    table.createTable();
    if (!primaryFields.isEmpty())
        table.addIndex(QString(), primaryFields, true);
}

void appendCatalogue(Table &table, const QString &name, int mediumNumber, const QString &category)
{
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(name);
    table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(mediumNumber);
    // Without a category the field is left unset and reads back as null, which DataSetTest relies
    // on after cancel.
    if (!category.isEmpty())
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(category);
    table.post();
}

QStringList namesInOrder(DataSet &dataSet, const QString &field)
{
    QStringList names;
    // The loop moves the data set's cursor and leaves it at eof; an empty data set gives an empty
    // list.
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        names.append(dataSet.fieldByName(field).asString());
    return names;
}

} // namespace kv::test
