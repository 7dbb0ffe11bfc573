/*
 * Maps the fields the exports know onto the columns of a data set and reads its records as texts.
 * The constructor looks up each field name once. It records the field's position among the
 * requested columns, or -1, and opens a stream of just those columns. next() moves each text into
 * the row by swapping buffers.
 */
#include "cataloguer/export/ExportRows.h"

#include "engine/DataSet.h"
#include "engine/Field.h"
#include "engine/RecordStream.h"

namespace kv {

QString exportFieldName(ExportField field)
{
    static const char *const names[exportFieldCount] = {"Name",
                                                        "DatentraegerNr",
                                                        "Datentraeger_Anzahl",
                                                        "von",
                                                        "Datentraeger",
                                                        "Laufwerk",
                                                        "Label",
                                                        "Serien_Nr",
                                                        "Gesamte_Groesse",
                                                        "Freier_Speicher",
                                                        "Status",
                                                        "Datum_Uhrzeit",
                                                        "Kategorie",
                                                        "Memo"};
    // The names follow the enum's order, so the enum value is the index into the array.
    return QLatin1String(names[int(field)]);
}

ExportRows::ExportRows(DataSet &data)
{
    QList<int> fields;
    for (int i = 0; i < exportFieldCount; ++i) {
        const Field *field = data.findField(exportFieldName(ExportField(i)));
        // For example, when DatentraegerNr is missing: Name gets 0, DatentraegerNr gets -1, and
        // Datentraeger_Anzahl gets 1.
        m_columns[size_t(i)] = field != nullptr ? int(fields.size()) : -1;
        if (field != nullptr)
            fields.append(field->index());
    }
    m_count = data.recordCount();
    m_stream = data.recordsInOrder(fields);
}

ExportRows::~ExportRows() = default;
ExportRows::ExportRows(ExportRows &&) noexcept = default;

bool ExportRows::next(ExportRow &row)
{
    // nextTexts fills m_texts in the order the field indexes were requested, which is the order
    // m_columns counts.
    if (!m_stream->nextTexts(m_texts))
        return false;
    for (int i = 0; i < exportFieldCount; ++i) {
        const int column = m_columns[size_t(i)];
        // Every field is set on every call, so a row reused from the previous record keeps nothing
        // stale.
        row.m_present[size_t(i)] = column >= 0;
        // swap() gives the row the text that was read and gives m_texts the row's old buffer, so
        // no string is copied per record.
        if (column >= 0)
            row.m_texts[size_t(i)].swap(m_texts[column]);
        else
            row.m_texts[size_t(i)].clear();
    }
    return true;
}

} // namespace kv
