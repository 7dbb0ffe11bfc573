#include "engine/SortCollation.h"

#include <QByteArray>
#include <QChar>
#include <QtGlobal>
#include <algorithm>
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

int compareFoldedFrom(const unsigned char *a, int aSize, const unsigned char *b, int bSize)
{
    FoldedReader x(a, aSize);
    FoldedReader y(b, bSize);
    for (;;) {
        const char32_t cx = x.next();
        const char32_t cy = y.next();
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}

// Keys mostly share a prefix and differ first in plain ASCII. Identical leading bytes fold alike, so the
// comparison starts at the first differing byte: when both are ASCII and fold differently, that decides.
// Otherwise the readers start at the beginning of that character in both texts (after an identical
// prefix their states are the same).
struct FirstDifference {
    int at;         // offset of the first differing byte, or the shorter length
    int decided;    // -1, 1: the folded order; 0: not decided by the fast path
    bool identical; // same bytes, same length
};

FirstDifference firstDifference(const unsigned char *x, int aSize, const unsigned char *y, int bSize)
{
    const int common = std::min(aSize, bSize);
    int i = 0;
    while (i + 8 <= common) { // eight bytes at a time over the shared prefix
        quint64 wx;
        quint64 wy;
        std::memcpy(&wx, x + i, 8);
        std::memcpy(&wy, y + i, 8);
        if (wx != wy)
            break;
        i += 8;
    }
    while (i < common && x[i] == y[i])
        ++i;
    if (i == common)
        return {i, 0, aSize == bSize};
    unsigned cx = x[i];
    unsigned cy = y[i];
    if (cx < 0x80 && cy < 0x80 && cx != 0 && cy != 0) {
        cx += (cx - 'A' < 26u) ? 32 : 0;
        cy += (cy - 'A' < 26u) ? 32 : 0;
        if (cx != cy)
            return {i, cx < cy ? -1 : 1, false};
    }
    return {i, 0, false};
}

int compareFoldedAfter(const unsigned char *x, int aSize, const unsigned char *y, int bSize, int at)
{
    // Back to the start of the character: a continuation byte in either text (the other may end there).
    const auto continues = [&](int i) {
        return (i < aSize && (x[i] & 0xC0) == 0x80) || (i < bSize && (y[i] & 0xC0) == 0x80);
    };
    while (at > 0 && continues(at))
        --at;
    return compareFoldedFrom(x + at, aSize - at, y + at, bSize - at);
}

int compareFoldedRaw(const void *a, int aSize, const void *b, int bSize)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const FirstDifference d = firstDifference(x, aSize, y, bSize);
    if (d.identical)
        return 0;
    if (d.decided != 0)
        return d.decided;
    return compareFoldedAfter(x, aSize, y, bSize, d.at);
}

int compareSortRaw(const void *a, int aSize, const void *b, int bSize)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const FirstDifference d = firstDifference(x, aSize, y, bSize);
    if (d.identical)
        return 0;
    if (d.decided != 0)
        return d.decided;
    const int folded = compareFoldedAfter(x, aSize, y, bSize, d.at);
    if (folded != 0)
        return folded;
    // The exact order breaks the tie: the first differing byte, or the shorter text first.
    if (d.at == std::min(aSize, bSize))
        return aSize < bSize ? -1 : 1;
    return x[d.at] < y[d.at] ? -1 : 1;
}

int sortCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareSortRaw(a, aSize, b, bSize);
}

int foldCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareFoldedRaw(a, aSize, b, bSize);
}

// Code points in UTF-8's byte order, the ones UTF-8 has no room for included (surrogates in three bytes,
// above U+10FFFF in four), so byte order stays code point order.
void appendOrdered(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// SQLite's NOCASE, byte for byte as SQLite compares (A to Z folded, every other byte as it is, a NUL in
// the first text ending the comparison, then the shorter text first), with runs of identical bytes
// skipped eight at a time: an index's keys share long prefixes (a folder's files).
int compareNocaseRaw(const unsigned char *x, int aSize, const unsigned char *y, int bSize)
{
    const auto fold = [](unsigned c) { return c + ((c - 'A' < 26u) ? 32 : 0); };
    const int common = std::min(aSize, bSize);
    int i = 0;
    while (i + 8 <= common) {
        quint64 wx;
        quint64 wy;
        std::memcpy(&wx, x + i, 8);
        std::memcpy(&wy, y + i, 8);
        // Stop at a difference or a NUL byte in the block.
        if (wx != wy || ((wx - 0x0101010101010101ULL) & ~wx & 0x8080808080808080ULL) != 0)
            break;
        i += 8;
    }
    for (; i < common; ++i) {
        const unsigned cx = x[i];
        const unsigned cy = y[i];
        if (cx == 0 || fold(cx) != fold(cy)) {
            const int c = int(fold(cx)) - int(fold(cy));
            return c != 0 ? c : aSize - bSize;
        }
    }
    return aSize - bSize;
}

int nocaseCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareNocaseRaw(static_cast<const unsigned char *>(a), aSize,
                            static_cast<const unsigned char *>(b), bSize);
}

QString columnText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// Whether both byte strings are plain ASCII, where case-insensitive means folding A to Z only.
bool asciiOnly(const unsigned char *text, int size)
{
    for (int i = 0; i < size; ++i) {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

bool asciiMatches(const unsigned char *field, int fieldSize, const unsigned char *value, int valueSize,
                  bool caseInsensitive, bool partial)
{
    if (partial ? fieldSize < valueSize : fieldSize != valueSize)
        return false;
    for (int i = 0; i < valueSize; ++i) {
        unsigned a = field[i];
        unsigned b = value[i];
        if (a == b)
            continue;
        if (!caseInsensitive)
            return false;
        a += (a - 'A' < 26u) ? 32 : 0;
        b += (b - 'A' < 26u) ? 32 : 0;
        if (a != b)
            return false;
    }
    return true;
}

// kv_match(field, value, flags): locate's text test; bit 0 case-insensitive, bit 1 partial key.
void matchFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const int flags = sqlite3_value_int(argv[2]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto *field = sqlite3_value_text(argv[0]);
    const int fieldSize = sqlite3_value_bytes(argv[0]);
    const auto *value = sqlite3_value_text(argv[1]);
    const int valueSize = sqlite3_value_bytes(argv[1]);
    if (field && value && asciiOnly(field, fieldSize) && asciiOnly(value, valueSize)) {
        sqlite3_result_int(context, asciiMatches(field, fieldSize, value, valueSize, flags & 1, flags & 2));
        return;
    }
    sqlite3_result_int(
        context, SortCollation::textMatches(columnText(argv[0]), columnText(argv[1]), flags & 1, flags & 2));
}

// kv_upper(text): a to z and the umlauts ä, ö, ü as capitals, in one pass over the UTF-8 bytes; the
// file search folds names with it (UPPER and three REPLACEs copied every name four times).
void upperFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    auto *folded = static_cast<unsigned char *>(sqlite3_malloc(size + 1));
    if (folded == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    for (int i = 0; i < size; ++i) {
        unsigned char c = text[i];
        if (unsigned(c - 'a') < 26u)
            c -= 32;
        else if (c == 0xC3 && i + 1 < size &&
                 (text[i + 1] == 0xA4 || text[i + 1] == 0xB6 || text[i + 1] == 0xBC)) {
            // ä ö ü are C3 A4, C3 B6, C3 BC; their capitals lie 0x20 below in the second byte.
            folded[i] = c;
            c = text[++i] - 0x20;
        }
        folded[i] = c;
    }
    folded[size] = 0;
    sqlite3_result_text(context, reinterpret_cast<char *>(folded), size, sqlite3_free);
}

} // namespace

void SortCollation::registerOn(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "KVSORT", SQLITE_UTF8, nullptr, sortCollation, nullptr);
    sqlite3_create_collation_v2(db, "KVNOCASE", SQLITE_UTF8, nullptr, foldCollation, nullptr);
    // The same order as SQLite's own NOCASE, which the indexes name, compared faster.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCollation, nullptr);
    sqlite3_create_function_v2(db, "kv_match", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, matchFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kv_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction,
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

QByteArray SortCollation::sortText(const char *utf8, qsizetype size)
{
    const auto *text = reinterpret_cast<const unsigned char *>(utf8);
    qsizetype i = 0;
    while (i < size && text[i] != 0 && text[i] < 0x80)
        ++i;
    if (i == size)
        return {};
    // What NOCASE compares: the bytes with A to Z folded.
    QByteArray nocase(utf8, size);
    for (char &c : nocase)
        c = char(c + ((unsigned(c) - 'A' < 26u) ? 32 : 0));
    QByteArray folded;
    folded.reserve(size + 4);
    FoldedReader reader(text, int(size));
    for (char32_t c = reader.next(); c != 0; c = reader.next())
        appendOrdered(folded, c);
    return folded == nocase ? QByteArray() : folded;
}

int SortCollation::compareNocase(const QByteArray &a, const QByteArray &b)
{
    return compareNocaseRaw(reinterpret_cast<const unsigned char *>(a.constData()), int(a.size()),
                            reinterpret_cast<const unsigned char *>(b.constData()), int(b.size()));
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
