#pragma once

#include "engine/FieldDef.h"

#include <QString>
#include <QVariant>

namespace kv {

// The rules every value meets on its way into a field: texts cut to their width in characters (never
// inside a surrogate pair), empty texts and bytes stored as null, numbers checked against the kind's
// and the definition's range; kv::ConversionError for a text that is not a number.
class FieldRules {
public:
    // keepLongTexts: a text longer than its field is kept whole (a record copied as another table of the
    // same layout stored it, which another program may have written longer).
    static QVariant apply(const FieldDef &def, const QVariant &value, bool keepLongTexts = false);
    static bool isEmpty(const QVariant &value);
    static QString cutToWidth(const QString &text, int width);
    // kv::Error naming the field when a number lies outside the range of a number field.
    static void requireInRange(const FieldDef &def, qint64 number);
};

} // namespace kv
