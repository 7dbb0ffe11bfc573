/*
 * Brings a value into the form a field definition stores: apply returns a null QVariant for empty
 * input, otherwise a QString, QByteArray, double or qint64 according to the field kind. It cuts
 * texts to their width, decodes bytes as UTF-8, parses numbers and checks integer ranges, with
 * cutToWidth and requireInRange as its helpers. Failures throw ConversionError or Error carrying
 * the engine's German messages.
 */
#include "engine/FieldRules.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <limits>

namespace kv {

QString FieldRules::cutToWidth(const QString &text, int width)
{
    // A width of 0 or less means no limit; apply passes 0 when long texts are to be kept.
    if (width <= 0 || text.size() <= width)
        return text;
    int units = 0;
    int characters = 0;
    while (units < text.size() && characters < width) {
        // Counts characters, not UTF-16 units, so a surrogate pair is never split. Example: width
        // 2 and "a😀b" (four units) advance units to 1, then 3, and return "a😀".
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
        ++characters;
    }
    return text.left(units);
}

bool FieldRules::isEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // An empty string or byte array counts as empty, so it is stored as null.
    if (value.typeId() == QMetaType::QString)
        return static_cast<const QString *>(value.constData())->isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray *>(value.constData())->isEmpty();
    return false;
}

void FieldRules::requireInRange(const FieldDef &def, qint64 number)
{
    // Example: a SmallInt with minValue 0 and maxValue 100 allows 0 to 100; an Integer with
    // maxValue 5000000000 is widened to that maximum, while minValue can only narrow.
    qint64 min = def.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
    qint64 max = def.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
    if (def.minValue)
        min = std::max(min, *def.minValue);
    // An integer is stored as a 64-bit number: a definition may also widen it (file sizes).
    if (def.maxValue)
        max = def.type == FieldType::Integer && *def.maxValue > max ? *def.maxValue
                                                                    : std::min(max, *def.maxValue);
    if (number < min || number > max)
        // Named as the user sees the field: by its label when it has one.
        throw Error(engineMessages::outOfRange(
            number, def.displayLabel.isEmpty() ? def.name : def.displayLabel, min, max));
}

QVariant FieldRules::apply(const FieldDef &def, const QVariant &value, bool keepLongTexts)
{
    if (isEmpty(value))
        return QVariant();
    switch (def.type) {
    case FieldType::Text:
        // Fast path returning the value untouched; a size of 0 sends any nonempty text to
        // cutToWidth with width 0, which keeps it whole.
        if (value.typeId() == QMetaType::QString &&
            static_cast<const QString *>(value.constData())->size() <= std::max(def.size, 0))
            return value; // fits as it is (most texts)
        return cutToWidth(value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                  : value.toString(),
                          keepLongTexts ? 0 : def.size);
    case FieldType::Memo:
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                       : value.toString();
    case FieldType::Binary:
        return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    case FieldType::Float: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        // A double is kept as it is; anything else must parse from its trimmed text, e.g. " 2.5 "
        // gives 2.5.
        if (value.typeId() == QMetaType::Double)
            return value;
        if (!ok)
            throw ConversionError(engineMessages::notANumber(value.toString()));
        return number;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 number = 0;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
            number = value.toLongLong();
            break;
        case QMetaType::Double:
            // Truncated toward zero before the range check, so 3.7 is stored as 3.
            number = qint64(value.toDouble());
            break;
        default: {
            const QString text = value.toString();
            // Whitespace-only text is stored as null rather than raising a conversion error.
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            number = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw ConversionError(engineMessages::notANumber(text));
        }
        }
        // The range is checked after conversion, whatever type the value arrived as.
        requireInRange(def, number);
        return QVariant(number);
    }
    }
    // Reached only for a FieldType value outside the cases listed above.
    return value;
}

} // namespace kv
