/*
 * Checks CodePage's decode, encode and append for the Windows 1252, DOS 850 and DOS 437 pages.
 * Every byte's decoding is compared with glibc's iconv as an independent reference, and encoding
 * the decoded text must give the same bytes back. Other tests cover characters a page lacks, which
 * become one "?" each, composition of decomposed letters before encoding, control characters, and
 * append adding to a QByteArray or std::string exactly what encode returns.
 */
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <iconv.h>

using namespace kv;

namespace {

// Pairs a page with the name iconv knows it by.
struct Page {
    CodePage::Id id;
    const char *iconvName;
};

// Lets gtest print the iconv name in parameterised case names and failure messages.
std::ostream &operator<<(std::ostream &out, const Page &p)
{
    return out << p.iconvName;
}

// glibc's converter as an independent reference: the character of one byte, or -1 where it has none.
int iconvDecode(const char *name, unsigned char byte)
{
    // UTF-16LE gives one character of the Basic Multilingual Plane exactly two bytes.
    iconv_t cd = iconv_open("UTF-16LE", name);
    // -2, unlike -1, tells the caller that iconv cannot open the page at all.
    if (cd == iconv_t(-1))
        return -2;
    char in[1] = {char(byte)};
    unsigned char out[4] = {};
    char *inPtr = in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // outLeft of 2 means two of the four bytes were written, one UTF-16 unit. Anything else, or an
    // error, counts as no character.
    if (done == size_t(-1) || outLeft != 2)
        return -1;
    // Low byte first, so the bytes 0x34 0x12 give 0x1234.
    return out[0] | (out[1] << 8);
}

// Byte values 0 to 255 in order, so the byte at index b is b.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

class EveryByte : public ::testing::TestWithParam<Page> {};

TEST_P(EveryByte, DecodesAsTheReferenceAndRoundTrips)
{
    const Page page = GetParam();
    const QByteArray bytes = allBytes();
    const QString text = CodePage::decode(page.id, bytes);
    // Each byte must decode to exactly one UTF-16 unit, so index b of the text belongs to byte b.
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        const int expected = iconvDecode(page.iconvName, static_cast<unsigned char>(b));
        ASSERT_NE(expected, -2) << "iconv lacks " << page.iconvName;
        if (expected == -1) {
            // Only 1252's five holes are undefined; they stand for the C1 control of the same value.
            EXPECT_EQ(page.id, CodePage::Windows1252) << "byte " << b;
            EXPECT_EQ(text[b].unicode(), b) << "byte " << b;
        } else {
            EXPECT_EQ(text[b].unicode(), expected) << "byte " << b;
        }
    }
    // Encoding the decoded text must restore all 256 bytes, the five holes included.
    EXPECT_EQ(CodePage::encode(page.id, text), bytes);
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryByte,
                         ::testing::Values(Page{CodePage::Windows1252, "CP1252"},
                                           Page{CodePage::Dos850, "IBM850"},
                                           Page{CodePage::Dos437, "IBM437"}));

TEST(CodePage, WindowsHolesAreTheFiveC1Controls)
{
    // Each hole decodes to the C1 control of its own value.
    const QString text = CodePage::decode(CodePage::Windows1252, QByteArray("\x81\x8D\x8F\x90\x9D"));
    EXPECT_EQ(text, QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
    // Other C1 controls have no place in 1252: 0x80 is the euro sign.
    EXPECT_EQ(CodePage::encode(CodePage::Windows1252, u"\u0080"), "?");
}

struct GermanCase {
    CodePage::Id page;
    QByteArray bytes; // of "äöüÄÖÜß€"
};

std::ostream &operator<<(std::ostream &out, const GermanCase &c)
{
    return out << "CP" << int(c.page);
}

class GermanLetters : public ::testing::TestWithParam<GermanCase> {};

TEST_P(GermanLetters, EncodeAndDecodeBack)
{
    const GermanCase &c = GetParam();
    // Only 1252 holds the closing euro sign. The DOS pages encode it as "?", which decodes back as
    // "?".
    const QString german = QStringLiteral("Grüße äöüÄÖÜß €");
    const QByteArray bytes = CodePage::encode(c.page, german);
    EXPECT_EQ(bytes, c.bytes);
    const bool hasEuro = c.page == CodePage::Windows1252;
    EXPECT_EQ(CodePage::decode(c.page, bytes), hasEuro ? german : QStringLiteral("Grüße äöüÄÖÜß ?"));
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, GermanLetters,
    ::testing::Values(GermanCase{CodePage::Windows1252, QByteArray("Gr\xFC\xDF"
                                                                   "e \xE4\xF6\xFC\xC4\xD6\xDC\xDF \x80")},
                      GermanCase{CodePage::Dos850, QByteArray("Gr\x81\xE1"
                                                              "e \x84\x94\x81\x8E\x99\x9A\xE1 ?")},
                      GermanCase{CodePage::Dos437, QByteArray("Gr\x81\xE1"
                                                              "e \x84\x94\x81\x8E\x99\x9A\xE1 ?")}));

TEST(CodePage, CharacterWithoutPlaceBecomesOneQuestionMarkAndTheRestStays)
{
    // Ω is in 437 but not in 850 or 1252; the emoji and the lone surrogate are in none.
    const QString text = QString::fromUtf16(u"a\u03A9b\U0001F600c\xD800"
                                            u"d\u00E4");
    // The lone surrogate and the emoji each count as one character without a place. The emoji
    // spans two UTF-16 units but still yields a single "?".
    EXPECT_EQ(CodePage::encode(CodePage::Windows1252, text), QByteArray("a?b?c?d\xE4"));
    EXPECT_EQ(CodePage::encode(CodePage::Dos850, text), QByteArray("a?b?c?d\x84"));
    EXPECT_EQ(CodePage::encode(CodePage::Dos437, text), QByteArray("a\xEA"
                                                                   "b?c?d\x84"));
}

TEST(CodePage, DecomposedLettersAreComposedFirst)
{
    const QString decomposed = QString::fromUtf16(u"Mu\u0308ller");
    // "u" with a combining diaeresis is composed to "ü" first, and both pages hold that letter.
    EXPECT_EQ(CodePage::encode(CodePage::Dos850, decomposed), QByteArray("M\x81ller"));
    EXPECT_EQ(CodePage::encode(CodePage::Windows1252, decomposed), QByteArray("M\xFCller"));
    // Characters that composing replaces by another one (the ångström sign by "Å"), and one it replaces
    // by two marks (a Greek mark): the first joins the letter before it to "ä", the second has no place
    // in any of the pages.
    EXPECT_EQ(CodePage::encode(CodePage::Windows1252, u"\u212B!"), QByteArray("\xC5!"));
    EXPECT_EQ(CodePage::encode(CodePage::Dos850, u"\u212B!"), QByteArray("\x8F!"));
    EXPECT_EQ(CodePage::encode(CodePage::Windows1252, u"a\u0344b"), QByteArray("\xE4?b"));
}

TEST(CodePage, AppendAddsTheSameBytesAfterWhatIsThere)
{
    const QString texts[] = {QString(), QStringLiteral("plain"), QStringLiteral("Grüße €"),
                             QString::fromUtf16(u"Mu\u0308ller a\u0344 \U0001F600"), QString(300, u'ä')};
    for (CodePage::Id page : {CodePage::Windows1252, CodePage::Dos850, CodePage::Dos437}) {
        // Starting from bytes already present checks that append adds after them rather than
        // replacing them.
        QByteArray bytes("vorher");
        std::string string("vorher");
        for (const QString &text : texts) {
            const QByteArray expected = bytes + CodePage::encode(page, text);
            CodePage::append(page, text, bytes);
            CodePage::append(page, text, string);
            EXPECT_EQ(bytes, expected) << int(page) << " " << text.toStdString();
            EXPECT_EQ(QByteArray::fromStdString(string), expected) << int(page) << " " << text.toStdString();
        }
    }
}

TEST(CodePage, ControlCharactersPassUnchanged)
{
    // The explicit length 8 keeps the embedded NUL and the bytes after it.
    const QByteArray bytes("a\0\t\r\n\x1A\x7F"
                           "b",
                           8);
    for (CodePage::Id page : {CodePage::Windows1252, CodePage::Dos850, CodePage::Dos437}) {
        const QString text = CodePage::decode(page, bytes);
        // Controls and 0x7F decode to the same code points in all three pages, as Latin-1 does.
        EXPECT_EQ(text, QString::fromLatin1(bytes));
        EXPECT_EQ(CodePage::encode(page, text), bytes);
    }
}
