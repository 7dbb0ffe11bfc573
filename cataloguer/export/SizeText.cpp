/*
 * Reads a stored size text as a number and chooses its display unit by the count of decimal
 * digits.
 */
#include "cataloguer/export/SizeText.h"

#include "platform/WholeNumber.h"

namespace kv::exportText {

qint64 sizeNumber(const QString &text)
{
    return wholeNumber(text).value_or(0);
}

SizeInUnit sizeInUnit(qint64 n)
{
    int digits = n < 0 ? 2 : 1; // the minus sign counts
    for (qint64 rest = n < 0 ? -n : n; rest >= 10; rest /= 10)
        ++digits;
    // Example: 12345 has 5 digits, so the result is 12345/1024 = 12 KByte.
    if (digits <= 4)
        return {n, "Byte"};
    if (digits <= 7)
        return {n / 1024, "KByte"};
    return {n / 1048576, "MByte"};
}

} // namespace kv::exportText
