#include "platform/StoredFileName.h"

namespace kv::storedFileName {
namespace {

constexpr char16_t escapeBase = 0xEF00;
constexpr char16_t backslashEscape = escapeBase + '\\';

bool isEscape(char32_t c)
{
    return (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF) || c == backslashEscape;
}

// The length of the valid UTF-8 sequence at p that does not spell an escape character, or 0 when the
// byte there is to be escaped.
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = *p;
    if (b < 0x80)
        return 1;
    int length = 0;
    char32_t minimum = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    char32_t c = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
    if (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || isEscape(c))
        return 0;
    return length;
}

} // namespace

QString fromNative(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *end = p + bytes.size();
    QString text;                 // built piece by piece only once a byte is escaped
    const unsigned char *run = p; // start of the valid stretch not yet taken
    while (p < end) {
        const int length = sequenceLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        if (text.isNull())
            text.reserve(bytes.size());
        text += QString::fromUtf8(reinterpret_cast<const char *>(run), p - run);
        text += QChar(char16_t(escapeBase + *p));
        ++p;
        run = p;
    }
    if (run == begin)
        return QString::fromUtf8(bytes);
    text += QString::fromUtf8(reinterpret_cast<const char *>(run), end - run);
    return text;
}

QByteArray toNative(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isEscape(c))
            continue;
        bytes += text.mid(start, i - start).toUtf8();
        bytes += char(c - escapeBase);
        start = i + 1;
    }
    bytes += text.mid(start).toUtf8();
    return bytes;
}

QString toDrivePathPart(QStringView name)
{
    QString part = name.toString();
    part.replace(u'\\', QChar(backslashEscape));
    return part;
}

QString fromDrivePathPart(QStringView part)
{
    QString name = part.toString();
    name.replace(QChar(backslashEscape), u'\\');
    return name;
}

} // namespace kv::storedFileName
