#include "cataloguer/export/SizeText.h"

namespace kv::exportText {

int sizeNumber(const QString &text)
{
    constexpr qint64 limit = 2147483647;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 0x80 ? text[i].unicode() - u'0'
                          : (base == 16 && text[i].toLower() >= u'a' && text[i].toLower() <= u'f')
                              ? text[i].toLower().unicode() - u'a' + 10
                              : -1;
        if (digit < 0)
            return 0;
        value = value * base + digit;
        if (value > limit)
            return 0;
    }
    return int(negative ? -value : value);
}

SizeInUnit sizeInUnit(int n)
{
    int digits = n < 0 ? 2 : 1; // the minus sign counts
    for (qint64 rest = qAbs(qint64(n)); rest >= 10; rest /= 10)
        ++digits;
    if (digits <= 4)
        return {n, "Byte"};
    if (digits <= 7)
        return {n / 1024, "KByte"};
    return {n / 1048576, "MByte"};
}

} // namespace kv::exportText
