/*
 * Scans the text by hand: leading blanks, an optional sign, an optional "$" that switches to base
 * 16, then digits up to the end; any other character, no digit at all, or overflow gives nothing.
 */
#include "platform/WholeNumber.h"

#include <limits>

namespace kv {

std::optional<qint64> wholeNumber(QStringView text)
{
    constexpr quint64 limit = std::numeric_limits<qint64>::max();
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Checks that value * base + digit stays within the limit without overflowing itself; for
        // base 10 and digit 7, value may be at most 922337203685477580, which gives exactly
        // 9223372036854775807.
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -qint64(value) : qint64(value);
}

} // namespace kv
