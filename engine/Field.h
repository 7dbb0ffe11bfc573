#pragma once

#include "engine/FieldDef.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kv {

class DataSet;

// A field of an open data set: reads and writes the data set's current record. Writing applies the field
// rules (texts cut to their width, numbers checked against their range, kv::ConversionError for a text
// that is not a number) and is allowed only while the data set is being edited or inserted.
class Field {
public:
    Field(DataSet &dataSet, int index, const FieldDef &def);

    const QString &fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    int index() const { return m_index; }
    const FieldDef &def() const { return m_def; }
    QString displayLabel() const; // the label when one was given, else the field name
    void setDisplayLabel(const QString &label) { m_def.displayLabel = label; }
    bool isBlob() const { return m_def.type == FieldType::Memo || m_def.type == FieldType::Binary; }
    bool isNumeric() const;
    DataSet &dataSet() const { return m_dataSet; }

    bool isNull() const;
    QVariant value() const;     // null QVariant for a null field
    QString asString() const;   // "" for null
    qint64 asInteger() const;   // 0 for null; kv::ConversionError for a text that is not a number
    QByteArray asBytes() const; // the raw value of a binary field (or a text's UTF-8)
    // What a grid shows: the text, the number, "(MEMO)"/"(Memo)" and "(BLOB)"/"(Blob)" for filled/empty.
    QString displayText() const;
    static QString displayTextOf(const FieldDef &def, const QVariant &value);

    void setValue(const QVariant &value); // a null QVariant clears
    // Takes a value as a table of the same layout stored it: the field's rules, except that a text
    // longer than the field (written by another program) is kept whole rather than cut. For copies of
    // whole records between such tables, which must change nothing.
    void setStoredValue(const QVariant &value);
    void setAsString(const QString &text);
    void setAsInteger(qint64 value);
    void setAsBytes(const QByteArray &bytes);
    void clear();

private:
    DataSet &m_dataSet;
    int m_index;
    FieldDef m_def;
};

} // namespace kv
