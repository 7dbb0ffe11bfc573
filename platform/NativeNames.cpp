/*
 * Converts file-name bytes to text and back without loss. decode walks the bytes, copying each
 * valid UTF-8 sequence as its characters and turning every other byte into the lone surrogate
 * escapeBase plus that byte. encode does the reverse: it writes runs of ordinary text as UTF-8 and
 * turns each such surrogate back into its single byte.
 */
#include "platform/NativeNames.h"

namespace kv::nativeNames {

namespace {

// Bytes below 0x80 always start a valid sequence, so an escaped byte lies in 0x80..0xFF and its
// character in U+DC80..U+DCFF, the range encode looks for.
constexpr char16_t escapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at p, or 0 when the byte there does not start one.
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = *p;
    int length = 0;
    char32_t minimum = 0;
    if (b < 0x80)
        return 1;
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
    // A sequence cut off by the end of the bytes is not valid, so its lead byte is escaped on its
    // own.
    if (end - p < length)
        return 0;
    // The lead byte keeps 7 - length payload bits. For length 3, 0x7F >> 3 = 0x0F keeps the low
    // four bits of an 0xE_ byte.
    char32_t c = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not valid UTF-8: their bytes stand alone.
    if (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    QString name;
    name.reserve(bytes.size());
    while (p < end) {
        const int length = sequenceLength(p, end);
        if (length == 0) {
            // Only the offending byte is escaped, and decoding goes on at the next byte, which may
            // start a valid sequence: "\xE9t" gives U+DCE9, then "t".
            name.append(QChar(char16_t(escapeBase + *p)));
            ++p;
            continue;
        }
        name.append(QString::fromUtf8(reinterpret_cast<const char *>(p), length));
        p += length;
    }
    return name;
}

QByteArray encode(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A character in the escape range that follows a high surrogate is half of a real
        // character and goes out through toUtf8; only a lone one becomes a byte.
        const bool escaped =
            c >= escapeBase + 0x80 && c <= escapeBase + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        bytes += char(c - escapeBase);
        start = i + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

} // namespace kv::nativeNames
