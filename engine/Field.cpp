/*
 * Reads and writes one column of its DataSet's current record buffer by index; it keeps no value
 * itself, so each getter sees whichever record the data set holds at that moment. Getters treat an
 * invalid or null QVariant as null and convert from whatever Qt type is stored, while every setter
 * passes into DataSet::setBufferValue together with this field.
 */
#include "engine/Field.h"

#include "engine/DataSet.h"
#include "engine/EngineError.h"

namespace kv {

// m_def is held by value, so setDisplayLabel changes only this field's copy of the definition.
Field::Field(DataSet &dataSet, int index, const FieldDef &def)
    : m_dataSet(dataSet), m_index(index), m_def(def)
{
}

QString Field::displayLabel() const
{
    return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel;
}

bool Field::isNumeric() const
{
    return m_def.type == FieldType::SmallInt || m_def.type == FieldType::Integer ||
           m_def.type == FieldType::Float;
}

bool Field::isNull() const
{
    const QVariant &v = m_dataSet.bufferValue(m_index);
    // Both an invalid QVariant (never set) and a valid one holding null count as null.
    return !v.isValid() || v.isNull();
}

QVariant Field::value() const
{
    return isNull() ? QVariant() : m_dataSet.bufferValue(m_index);
}

QString Field::asString() const
{
    if (isNull())
        return {};
    const QVariant &v = m_dataSet.bufferValue(m_index);
    // Stored bytes are decoded as UTF-8, matching asBytes, which encodes texts as UTF-8.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

qint64 Field::asInteger() const
{
    if (isNull())
        return 0;
    const QVariant &v = m_dataSet.bufferValue(m_index);
    // Doubles are truncated toward zero (3.9 gives 3); a text " 42 " is trimmed to 42, while "4x"
    // throws ConversionError quoting the untrimmed text.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        throw ConversionError(engineMessages::notANumber(v.toString()));
    return number;
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    const QVariant &v = m_dataSet.bufferValue(m_index);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

QString Field::displayText() const
{
    return displayTextOf(m_def, value());
}

QString Field::displayTextOf(const FieldDef &def, const QVariant &value)
{
    const bool null = !value.isValid() || value.isNull();
    switch (def.type) {
    case FieldType::Memo:
        // The placeholder's case tells filled from empty: upper case for a filled memo or blob,
        // mixed case for a null one.
        return null ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    case FieldType::Binary:
        return null ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
    default:
        if (null)
            return {};
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                       : value.toString();
    }
}

void Field::setValue(const QVariant &value)
{
    m_dataSet.setBufferValue(m_index, value, this);
}

void Field::setStoredValue(const QVariant &value)
{
    // The same call as setValue plus the flag true, the path for copying whole records that keeps
    // over-long texts.
    m_dataSet.setBufferValue(m_index, value, this, true);
}

void Field::setAsString(const QString &text)
{
    setValue(QVariant(text));
}

void Field::setAsInteger(qint64 value)
{
    setValue(QVariant(value));
}

void Field::setAsBytes(const QByteArray &bytes)
{
    setValue(QVariant(bytes));
}

void Field::clear()
{
    // A null QVariant, which setBufferValue receives like any other value and which the field
    // rules treat as empty.
    setValue(QVariant());
}

} // namespace kv
