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
    static QVariant apply(const FieldDef &def, const QVariant &value);
    static bool isEmpty(const QVariant &value);
    static QString cutToWidth(const QString &text, int width);
};

} // namespace kv
