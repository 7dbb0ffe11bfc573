#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace kv {

class DataSet;

// The catalogue fields the exports write, in the catalogue's order.
enum class ExportField {
    Name,
    DatentraegerNr,
    Datentraeger_Anzahl,
    von,
    Datentraeger,
    Laufwerk,
    Label,
    Serien_Nr,
    Gesamte_Groesse,
    Freier_Speicher,
    Status,
    Datum_Uhrzeit,
    Kategorie,
    Memo,
};
constexpr int exportFieldCount = int(ExportField::Memo) + 1;

QString exportFieldName(ExportField field);

// One record as the exports see it: each field's text (a number as its decimal digits, an empty field as
// the empty text), or nothing when the record has no column of that name (a query's result).
class ExportRow {
public:
    std::optional<QString> value(ExportField field) const { return m_values[size_t(field)]; }
    // The text, empty when the column is missing.
    QString text(ExportField field) const { return m_values[size_t(field)].value_or(QString()); }
    void set(ExportField field, std::optional<QString> value) { m_values[size_t(field)] = std::move(value); }

private:
    std::array<std::optional<QString>, exportFieldCount> m_values;
};

// The records of an open table or query in its current order, read by place without moving its cursor.
// The columns are found by name once, without regard to case; the picture is never read as a field.
class ExportRows {
public:
    explicit ExportRows(DataSet &data);

    int count() const { return m_count; }
    // The record at a 0-based place.
    ExportRow row(int index) const;

private:
    DataSet &m_data;
    int m_count = 0;
    std::array<int, exportFieldCount> m_columns{}; // -1 when the data has no such column
};

} // namespace kv
