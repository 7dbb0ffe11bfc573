#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kv {

// A whole number as the old run time's conversion read a text: leading blanks, an optional sign, then
// decimal digits, or "$" and hexadecimal digits, and nothing after them. Read 64 bits wide, from
// -9223372036854775807 to 9223372036854775807, so sizes of today's disks fit. Nothing for any other
// text (empty, a letter, a point, a trailing blank, a value beyond the range).
std::optional<qint64> wholeNumber(QStringView text);

} // namespace kv
