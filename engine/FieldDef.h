#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// The field kinds of a table. Each is stored as a standard SQL column type, so any SQLite tool can read
// a table: Text "VARCHAR(n)", SmallInt "SMALLINT", Integer "INTEGER", Memo "TEXT", Binary "BLOB".
// Float only occurs in query results.
enum class FieldType { Text, SmallInt, Integer, Memo, Binary, Float };

// One field definition: name, kind and (for texts) width in characters. The display label and the range
// belong to the program's view of the field, not to the file: they are applied when a data set opens.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // width in characters for Text, 0 otherwise
    QString displayLabel;
    std::optional<qint64> minValue; // narrows the kind's own range for SmallInt and Integer
    std::optional<qint64> maxValue; // the same; for Integer a maximum past 32 bits widens it to 64 bits

    static FieldDef text(const QString &name, int size, const QString &label = {})
    {
        return {name, FieldType::Text, size, label, {}, {}};
    }
    static FieldDef smallInt(const QString &name, const QString &label = {})
    {
        return {name, FieldType::SmallInt, 0, label, {}, {}};
    }
    static FieldDef integer(const QString &name, const QString &label = {})
    {
        return {name, FieldType::Integer, 0, label, {}, {}};
    }
    static FieldDef memo(const QString &name) { return {name, FieldType::Memo, 0, {}, {}, {}}; }
    static FieldDef binary(const QString &name) { return {name, FieldType::Binary, 0, {}, {}, {}}; }
};

// An index of a table. The primary index has no name of its own (it is asked for with an empty name).
struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;          // primary implies unique
    bool caseInsensitive = false; // texts compared without regard to case, no exact tie-break
    // Made by an earlier version: texts sorted through the engine's collations (KVSORT, KVNOCASE), which
    // only the engine knows, instead of sort columns (SortColumns.h).
    bool collated = false;
};

} // namespace kv
