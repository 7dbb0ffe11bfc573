#pragma once

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace kv {

class DataSet;
class RecordStream;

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
    bool has(ExportField field) const { return m_present[size_t(field)]; }
    // The text, empty when the column is missing.
    const QString &text(ExportField field) const { return m_texts[size_t(field)]; }
    void set(ExportField field, std::optional<QString> value)
    {
        m_present[size_t(field)] = value.has_value();
        m_texts[size_t(field)] = value.value_or(QString());
    }

private:
    friend class ExportRows;
    std::array<QString, exportFieldCount> m_texts;
    std::array<bool, exportFieldCount> m_present{};
};

// The records of an open table or query in its current order, read one after the other from the first
// without moving its cursor (a table in one pass along its index). The columns are found by name once,
// without regard to case; the picture is never read as a field.
class ExportRows {
public:
    explicit ExportRows(DataSet &data);
    ~ExportRows();
    ExportRows(ExportRows &&) noexcept;

    int count() const { return m_count; }
    // The next record; false after the last.
    bool next(ExportRow &row);

private:
    int m_count = 0;
    std::array<int, exportFieldCount> m_columns{}; // the place among the values read; -1: no such column
    std::unique_ptr<RecordStream> m_stream;
    QList<QString> m_texts; // the values read, their buffers handed back and forth with the row's
};

} // namespace kv
