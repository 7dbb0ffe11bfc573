/*
 * Builds the field and index definitions shared by the catalogue tables and the file list, and
 * writes a catalogue table's pending record. The definition functions return a new list on each
 * call, so a caller may change its copy freely. postPendingCatalogueRecord takes over the
 * controls' values before it decides between post and cancel.
 */
#include "cataloguer/catalogue/CatalogueRecord.h"

#include "engine/DataSet.h"

#include <limits>

namespace kv {

IndexDef catalogueKey()
{
    // Keyed on Name alone, so two records may not share a name.
    return {QString(), {QStringLiteral("Name")}, true, true, false};
}

QList<FieldDef> catalogueFieldDefs()
{
    // The order here is the stored field order. The optional last argument is the grid label, for
    // example "Serien_Nr" is shown as "Serien Nr.".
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

QList<FieldDef> fileListFieldDefs()
{
    FieldDef size = FieldDef::integer(QStringLiteral("Groesse"));
    // Negative sizes fall outside the range.
    size.minValue = 0;
    // Wider than the 999999999 of old, so that a file above 1 GB (a DVD image) keeps its true size.
    size.maxValue = std::numeric_limits<qint64>::max();
    return {
        FieldDef::text(QStringLiteral("Verzeichnis"), 255), FieldDef::text(QStringLiteral("Dateiname"), 255),
        FieldDef::text(QStringLiteral("Erweiterung"), 5),   size,
        FieldDef::text(QStringLiteral("Label"), 11),        FieldDef::text(QStringLiteral("VolID"), 8),
    };
}

void postPendingCatalogueRecord(DataSet &catalogue)
{
    // A closed table, or one in browse mode, has nothing pending, so the call does nothing.
    if (!catalogue.active() || !catalogue.isEditing())
        return;
    // The controls hand over what was typed first: the Name box may hold the name not yet taken.
    catalogue.updateRecord();
    // For example, a new record whose Name is still null is cancelled and never stored, while one
    // named "Foo" is posted.
    if (catalogue.fieldByName(QStringLiteral("Name")).isNull())
        catalogue.cancel();
    else
        catalogue.post();
}

} // namespace kv
