// The HTML export's texts, links and letters on their own.
#include "cataloguer/export/HtmlPages.h"
#include "cataloguer/export/ExportBytes.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"
#include "cataloguer/export/HtmlPagesExport.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Only &, < and > are replaced. Quotes stay as typed, and an entity already in the text is escaped
// again, so "&amp;" comes out as "&amp;amp;".
TEST(HtmlPages, TextsAreEscapedWhereTheyWouldBreakThePage)
{
    EXPECT_EQ(html::escaped(QStringLiteral("Doom")), QStringLiteral("Doom"));
    EXPECT_EQ(html::escaped(QStringLiteral("<B>Tom & Jerry</B>")),
              QStringLiteral("&lt;B&gt;Tom &amp; Jerry&lt;/B&gt;"));
    EXPECT_EQ(html::escaped(QStringLiteral("\"Zitat\" 'so'")), QStringLiteral("\"Zitat\" 'so'"));
    // Each sign on its own, in an otherwise plain text.
    EXPECT_EQ(html::escaped(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom &amp; Jerry"));
    EXPECT_EQ(html::escaped(QStringLiteral("&")), QStringLiteral("&amp;"));
    EXPECT_EQ(html::escaped(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    EXPECT_EQ(html::escaped(QStringLiteral("a > b")), QStringLiteral("a &gt; b"));
    EXPECT_EQ(html::escaped(QStringLiteral("a < b")), QStringLiteral("a &lt; b"));
    // Characters the page's code page holds, such as ö, ß and €, are written as they are, with no
    // reference.
    EXPECT_EQ(html::escaped(QStringLiteral("Größe €5")), QStringLiteral("Größe €5"));
    // Characters outside the code page become decimal references to their code point. The emoji
    // takes two UTF-16 units but gives one reference, 128512, not two.
    EXPECT_EQ(html::escaped(QStringLiteral("Жук 😀")), QStringLiteral("&#1046;&#1091;&#1082; &#128512;"));
    // Decomposed umlauts become the letters of the code page.
    EXPECT_EQ(html::escaped(QStringLiteral("A\u0308rger")), QStringLiteral("Ärger"));
    // LF, CRLF and a lone CR each come out as CRLF, and an existing CRLF is not doubled.
    EXPECT_EQ(html::escaped(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

TEST(HtmlPages, SizesAboveTwoGigabytesAreShownInTheirUnit)
{
    // Every field is set empty first so the record table finds a value for each one. mediumInfo
    // makes it print the medium's sizes.
    ExportRow row;
    for (int i = 0; i < exportFieldCount; ++i)
        row.set(ExportField(i), QString());
    row.set(ExportField::Name, QStringLiteral("Platte"));
    row.set(ExportField::Gesamte_Groesse, QStringLiteral("270553174016"));
    row.set(ExportField::Freier_Speicher, QStringLiteral("4294967296"));
    ExportSections sections;
    sections.mediumInfo = true;
    ExportBytes page;
    html::addRecordTable(page, row, sections);
    // 270553174016 / 1048576 is about 258019.6 and is shown as 258019. 4294967296 is exactly 4096
    // MByte, so neither value is cut to 32 bits.
    EXPECT_TRUE(page.view().contains("258019 MByte")) << page.view().toStdString();
    EXPECT_TRUE(page.view().contains("4096 MByte")) << page.view().toStdString();
}

TEST(HtmlPages, LinksKeepWhatBrowsersReadAndEncodeTheRest)
{
    EXPECT_EQ(html::linkTo(QStringLiteral("KAT_A.HTML")), QStringLiteral("KAT_A.HTML"));
    EXPECT_EQ(html::linkTo(QStringLiteral("Meine Spiele_Ä.HTML")), QStringLiteral("Meine Spiele_Ä.HTML"));
    EXPECT_EQ(html::linkTo(QStringLiteral("a\"b#c%d?e&f\\g.HTML")),
              QStringLiteral("a%22b%23c%25d%3Fe%26f%5Cg.HTML"));
    EXPECT_EQ(html::linkTo(QStringLiteral("K_Ω.HTML")), QStringLiteral("K_%CE%A9.HTML"));
}

TEST(HtmlPages, InitialLettersUpperCaseOnlyAToZ)
{
    // Only a to z are upper-cased. ä and Ä stay as given, and a digit is its own letter. The emoji
    // is taken whole rather than as half a surrogate pair, and an empty name has no letter at all.
    EXPECT_EQ(html::initialLetter(QStringLiteral("apfel")), QStringLiteral("A"));
    EXPECT_EQ(html::initialLetter(QStringLiteral("Birne")), QStringLiteral("B"));
    EXPECT_EQ(html::initialLetter(QStringLiteral("äpfel")), QStringLiteral("ä"));
    EXPECT_EQ(html::initialLetter(QStringLiteral("Äpfel")), QStringLiteral("Ä"));
    EXPECT_EQ(html::initialLetter(QStringLiteral("3D")), QStringLiteral("3"));
    EXPECT_EQ(html::initialLetter(QStringLiteral("😀 Lachen")), QStringLiteral("😀"));
    EXPECT_FALSE(html::initialLetter(QString()).has_value());
}

TEST(HtmlPages, LettersThatCannotNameAFileGetTheirCode)
{
    const QString forbidden = QStringLiteral("\\/:*?\"<>|\t");
    // For each character that no file name may hold, the token is "x" followed by its hex code in
    // upper case: ? is 0x3F, so "x3F". The expected value upper-cases the whole text and then puts
    // the lower-case x back.
    for (QChar c : forbidden) {
        const QString token = html::letterFileToken(QString(c));
        EXPECT_EQ(token, QStringLiteral("x%1").arg(c.unicode(), 0, 16).toUpper().replace(0, 1, u'x'));
    }
    EXPECT_EQ(html::letterFileToken(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(html::letterFileToken(QStringLiteral("#")), QStringLiteral("#"));
    // A record without a letter gets a file token without a space and a cell text with one.
    EXPECT_EQ(html::letterFileToken(std::nullopt), QStringLiteral("ohneNamen"));
    EXPECT_EQ(html::letterCellText(std::nullopt), QStringLiteral("ohne Namen"));
    // The token joins the page's base name after an underscore, and the extension is always
    // ".HTML", even for "kat.html".
    EXPECT_EQ(htmlLetterPagePath(QStringLiteral("/web/KAT.HTML"), QStringLiteral("B")),
              QStringLiteral("/web/KAT_B.HTML"));
    EXPECT_EQ(htmlLetterPagePath(QStringLiteral("/web/kat.html"), QStringLiteral("x3F")),
              QStringLiteral("/web/kat_x3F.HTML"));
}

} // namespace
} // namespace kv::test
