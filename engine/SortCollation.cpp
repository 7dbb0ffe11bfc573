#include "engine/SortCollation.h"

#include <QByteArray>
#include <QChar>
#include <cstring>
#include <sqlite3.h>

namespace kv {

namespace {

// Walks a UTF-8 text and yields its folded code points: lower case, umlauts as their base letters and
// ß as "ss". A byte that is not valid UTF-8 stands for itself, so every text has an order.
class FoldedReader {
public:
    FoldedReader(const unsigned char *data, int size) : m_p(data), m_end(data + size) {}

    // 0 at the end of the text.
    char32_t next()
    {
        if (m_pendingS) {
            m_pendingS = false;
            return U's';
        }
        if (m_p >= m_end)
            return 0;
        const char32_t c = decode();
        if (c < 0x80)
            return (c >= U'A' && c <= U'Z') ? c + 32 : (c == 0 ? 0x110000 : c);
        switch (c) {
        case 0xE4:
        case 0xC4:
            return U'a'; // ä Ä
        case 0xF6:
        case 0xD6:
            return U'o'; // ö Ö
        case 0xFC:
        case 0xDC:
            return U'u'; // ü Ü
        case 0xDF:
        case 0x1E9E:
            m_pendingS = true;
            return U's'; // ß ẞ
        default:
            return QChar::toLower(c);
        }
    }

private:
    char32_t decode()
    {
        const unsigned char b = *m_p;
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || m_p + length > m_end) {
            ++m_p;
            return 0xDC00 + b; // a lone surrogate never equals a real letter
        }
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if ((m_p[i] & 0xC0) != 0x80) {
                ++m_p;
                return 0xDC00 + b;
            }
            c = (c << 6) | (m_p[i] & 0x3F);
        }
        m_p += length;
        return c;
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
    bool m_pendingS = false;
};

int compareFoldedRaw(const void *a, int aSize, const void *b, int bSize)
{
    FoldedReader x(static_cast<const unsigned char *>(a), aSize);
    FoldedReader y(static_cast<const unsigned char *>(b), bSize);
    for (;;) {
        const char32_t cx = x.next();
        const char32_t cy = y.next();
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}

int compareSortRaw(const void *a, int aSize, const void *b, int bSize)
{
    const int folded = compareFoldedRaw(a, aSize, b, bSize);
    if (folded != 0)
        return folded;
    const int common = std::memcmp(a, b, size_t(std::min(aSize, bSize)));
    if (common != 0)
        return common < 0 ? -1 : 1;
    return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
}

int sortCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareSortRaw(a, aSize, b, bSize);
}

int foldCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareFoldedRaw(a, aSize, b, bSize);
}

QString columnText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// kv_match(field, value, flags): locate's text test; bit 0 case-insensitive, bit 1 partial key.
void matchFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const int flags = sqlite3_value_int(argv[2]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(
        context, SortCollation::textMatches(columnText(argv[0]), columnText(argv[1]), flags & 1, flags & 2));
}

} // namespace

void SortCollation::registerOn(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "KVSORT", SQLITE_UTF8, nullptr, sortCollation, nullptr);
    sqlite3_create_collation_v2(db, "KVNOCASE", SQLITE_UTF8, nullptr, foldCollation, nullptr);
    sqlite3_create_function_v2(db, "kv_match", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, matchFunction,
                               nullptr, nullptr, nullptr);
}

int SortCollation::compare(const QByteArray &a, const QByteArray &b)
{
    return compareSortRaw(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

int SortCollation::compareFolded(const QByteArray &a, const QByteArray &b)
{
    return compareFoldedRaw(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

QString SortCollation::lowestOfFold(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    FoldedReader reader(reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    QString result;
    for (char32_t c = reader.next(); c != 0; c = reader.next()) {
        if (c == 0x110000)
            c = 0;
        // Upper case comes first in the exact order, so the capital is the smallest text of its fold.
        result += QString::fromUcs4(&c, 1).toUpper();
    }
    return result;
}

bool SortCollation::textMatches(const QString &field, const QString &value, bool caseInsensitive,
                                bool partial)
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (partial)
        return field.startsWith(value, cs);
    return field.compare(value, cs) == 0;
}

} // namespace kv
