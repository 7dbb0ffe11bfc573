#pragma once

#include <QString>

namespace kv::exportText {

// The size of a medium as the exports show it: the stored text read as a whole number (see
// kv::wholeNumber, 64 bits wide); any other text counts as 0.
qint64 sizeNumber(const QString &text);

// The size in the unit that suits the length of n's decimal digits (the minus sign counted), as a number
// and its unit: up to 4 n "Byte", up to 7 n/1024 "KByte", from 8 n/1048576 "MByte", dividing towards
// zero.
struct SizeInUnit {
    qint64 number;
    const char *unit;
};
SizeInUnit sizeInUnit(qint64 n);

} // namespace kv::exportText
