/*
 * Writes the export rows into a dBase table through DbaseWriter. The Columns table fixes each
 * column's name, width and source field. The loop fills one value list per row in the same order
 * as the columns.
 */
#include "cataloguer/export/DbaseExport.h"

#include "engine/DbaseWriter.h"

#include <utility>

namespace kv {

namespace {

using F = ExportField;

// The columns in their order, each with its width and the catalogue field that fills it.
const std::pair<DbaseWriter::Field, F> Columns[] = {
    {{QStringLiteral("Name"), 254}, F::Name},
    {{QStringLiteral("Medium"), 10}, F::Datentraeger},
    {{QStringLiteral("MediumNr"), 5}, F::DatentraegerNr},
    {{QStringLiteral("von"), 5}, F::von},
    {{QStringLiteral("Anzahl"), 5}, F::Datentraeger_Anzahl},
    {{QStringLiteral("SerienNr"), 8}, F::Serien_Nr},
    {{QStringLiteral("Laufwerk"), 1}, F::Laufwerk},
    {{QStringLiteral("Label"), 11}, F::Label},
    {{QStringLiteral("Groesse"), 15}, F::Gesamte_Groesse},
    {{QStringLiteral("Speicher"), 15}, F::Freier_Speicher},
    {{QStringLiteral("DatumZeit"), 25}, F::Datum_Uhrzeit},
    {{QStringLiteral("Status"), 254}, F::Status},
    {{QStringLiteral("Kategorie"), 254}, F::Kategorie},
    {{QStringLiteral("Memo"), 254}, F::Memo},
};

} // namespace

int exportDbase(ExportRows &rows, const QString &path, const ExportProgress &progress)
{
    QList<DbaseWriter::Field> fields;
    // The field list and each row's values both walk Columns, so each value lines up with its
    // field by position.
    for (const auto &column : Columns)
        fields.append(column.first);
    DbaseWriter writer(path, fields);
    // The single value list is reused for every row; clear() keeps its reserved capacity.
    QStringList values;
    values.reserve(fields.size());
    ExportRow row;
    // done counts the rows written, so recordDone receives 1 after the first row and 2 after the
    // second. beforeRecord runs before each row is read into values.
    for (int done = 0; rows.next(row);) {
        if (progress.beforeRecord)
            progress.beforeRecord();
        values.clear();
        for (const auto &column : Columns)
            values.append(row.text(column.second));
        writer.append(values);
        if (progress.recordDone)
            progress.recordDone(++done);
    }
    // The writer is closed before the count of cut values is returned. An exception thrown earlier
    // skips both steps.
    writer.close();
    return writer.cutValueCount();
}

} // namespace kv
