#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kv {

namespace {

using UpperHalf = std::array<char16_t, 128>;

// Bytes 0x80 to 0xFF of each page.
constexpr UpperHalf windows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // F8
};

constexpr UpperHalf dos850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8
};

constexpr UpperHalf dos437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

const UpperHalf &upperHalf(CodePage::Id page)
{
    switch (page) {
    case CodePage::Dos850:
        return dos850;
    case CodePage::Dos437:
        return dos437;
    case CodePage::Windows1252:
        break;
    }
    return windows1252;
}

// Byte for each BMP character at or above 0x80; 0 where the page has none (no upper-half byte stands
// for NUL, so 0 is free as the marker).
using Reverse = std::array<unsigned char, 0x10000>;

std::unique_ptr<Reverse> buildReverse(const UpperHalf &half)
{
    auto reverse = std::make_unique<Reverse>();
    reverse->fill(0);
    for (int i = 0; i < 128; ++i)
        (*reverse)[half[i]] = static_cast<unsigned char>(0x80 + i);
    return reverse;
}

const Reverse &reverseTable(CodePage::Id page)
{
    static const std::unique_ptr<Reverse> r1252 = buildReverse(windows1252);
    static const std::unique_ptr<Reverse> r850 = buildReverse(dos850);
    static const std::unique_ptr<Reverse> r437 = buildReverse(dos437);
    switch (page) {
    case CodePage::Dos850:
        return *r850;
    case CodePage::Dos437:
        return *r437;
    case CodePage::Windows1252:
        break;
    }
    return *r1252;
}

// No character below U+0300 decomposes or composes with the one before it: a text of them alone is in
// composed form already, and most texts are.
bool isComposed(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

// Writes the composed text's bytes to out, which has room for one byte per UTF-16 unit; returns the
// end of what was written.
char *encodeComposed(const Reverse &reverse, QStringView text, char *out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (const unsigned char byte = reverse[c]; byte != 0) {
            *out++ = char(byte);
            continue;
        }
        // A surrogate pair is one character and gets one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *out++ = '?';
    }
    return out;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

template <typename Bytes> void appendEncoded(CodePage::Id page, QStringView text, Bytes &bytes)
{
    using Size = decltype(bytes.size());
    const Size at = bytes.size();
    bytes.resize(at + Size(text.size()));
    // Most texts are plain ASCII, which is the same in every page.
    if (isAscii(text)) {
        std::transform(text.begin(), text.end(), bytes.data() + at,
                       [](QChar c) { return char(c.unicode()); });
        return;
    }
    // Text from file names and other programs may carry letters in decomposed form.
    QString composed;
    if (!isComposed(text)) {
        composed = text.toString().normalized(QString::NormalizationForm_C);
        text = composed;
        bytes.resize(at + Size(text.size()));
    }
    const char *end = encodeComposed(reverseTable(page), text, bytes.data() + at);
    bytes.resize(Size(end - bytes.data()));
}

} // namespace

QString CodePage::decode(Id page, QByteArrayView bytes)
{
    const UpperHalf &half = upperHalf(page);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : half[byte - 0x80];
    }
    return text;
}

QByteArray CodePage::encode(Id page, QStringView text)
{
    QByteArray bytes;
    append(page, text, bytes);
    return bytes;
}

void CodePage::append(Id page, QStringView text, QByteArray &bytes)
{
    appendEncoded(page, text, bytes);
}

void CodePage::append(Id page, QStringView text, std::string &bytes)
{
    appendEncoded(page, text, bytes);
}

} // namespace kv
