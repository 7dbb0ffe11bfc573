#pragma once

#include <QString>

namespace kv::exportText {

// The size of a medium as the exports show it. The stored text is read as a whole number from
// -2147483647 to 2147483647: leading blanks and a sign allowed, "$" before hexadecimal digits, nothing
// after the digits; any other text counts as 0.
int sizeNumber(const QString &text);

// The size in the unit that suits the length of n's decimal digits (the minus sign counted), as a number
// and its unit: up to 4 n "Byte", up to 7 n/1024 "KByte", from 8 n/1048576 "MByte", dividing towards
// zero.
struct SizeInUnit {
    int number;
    const char *unit;
};
SizeInUnit sizeInUnit(int n);

} // namespace kv::exportText
