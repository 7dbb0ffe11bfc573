#include "cataloguer/export/ExportRows.h"

#include "engine/DataSet.h"
#include "engine/Field.h"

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
    return QLatin1String(names[int(field)]);
}

namespace {

QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

} // namespace

ExportRows::ExportRows(DataSet &data) : m_data(data)
{
    for (int i = 0; i < exportFieldCount; ++i) {
        const Field *field = data.findField(exportFieldName(ExportField(i)));
        m_columns[size_t(i)] = field != nullptr ? field->index() : -1;
    }
    m_count = data.recordCount();
}

ExportRow ExportRows::row(int index) const
{
    const QVariantList values = m_data.recordAt(index);
    ExportRow row;
    for (int i = 0; i < exportFieldCount; ++i) {
        const int column = m_columns[size_t(i)];
        if (column >= 0)
            row.set(ExportField(i), textOf(values.value(column)));
    }
    return row;
}

} // namespace kv
