// The text export's writer on a device: the size rule, the running number, the name rules, and a device
// that fails part of the way.
#include "tests/cataloguer/export/FailingDevice.h"

#include "cataloguer/export/ExportFileName.h"
#include "cataloguer/export/SizeText.h"
#include "cataloguer/export/TextExportWriter.h"
#include "platform/Error.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// One row of the size table: the text as stored, the number sizeNumber reads from it, and the text
// sizeInUnit gives for that number.
struct SizeCase {
    const char *text;
    qint64 number;
    const char *unit;
};

class SizeRule : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeRule, GivesTheNumberAndItsUnitText)
{
    const SizeCase c = GetParam();
    const qint64 n = exportText::sizeNumber(QString::fromUtf8(c.text));
    EXPECT_EQ(n, c.number);
    const exportText::SizeInUnit size = exportText::sizeInUnit(n);
    EXPECT_EQ(QString::number(size.number) + u' ' + QLatin1String(size.unit), QString::fromUtf8(c.unit));
}

// Values are truncated, not rounded: 1048575 / 1024 is 1023.99 and gives 1023 KByte, and 12345678
// / 1048576 is 11.77 and gives 11 MByte. Leading spaces, a + or - sign and a $ for hex are read. A
// trailing space, a decimal point, a bare sign or $, full-width digits, an empty text and the
// values at and beyond ±9223372036854775808 all give 0. Negative sizes take the same units as
// positive ones.
INSTANTIATE_TEST_SUITE_P(
    Texts, SizeRule,
    ::testing::Values(
        SizeCase{"999", 999, "999 Byte"}, SizeCase{"10240", 10240, "10 KByte"},
        SizeCase{"1048575", 1048575, "1023 KByte"}, SizeCase{"12345678", 12345678, "11 MByte"},
        SizeCase{"abc", 0, "0 Byte"}, SizeCase{"-4096", -4096, "-4 KByte"},
        SizeCase{"-999", -999, "-999 Byte"}, SizeCase{"   42", 42, "42 Byte"}, SizeCase{"42 ", 0, "0 Byte"},
        SizeCase{"4.5", 0, "0 Byte"}, SizeCase{"+9999", 9999, "9999 Byte"}, SizeCase{"$FF", 255, "255 Byte"},
        SizeCase{"-$10", -16, "-16 Byte"}, SizeCase{"$", 0, "0 Byte"}, SizeCase{"-", 0, "0 Byte"},
        SizeCase{"", 0, "0 Byte"}, SizeCase{"１２", 0, "0 Byte"},
        // Sizes of today's disks, 64 bits wide.
        SizeCase{"2147483647", 2147483647, "2047 MByte"}, SizeCase{"2147483648", 2147483648, "2048 MByte"},
        SizeCase{"-2147483648", -2147483648LL, "-2048 MByte"},
        SizeCase{"4294967296", 4294967296LL, "4096 MByte"},
        SizeCase{"270553174016", 270553174016LL, "258019 MByte"},
        SizeCase{"$80000000", 2147483648, "2048 MByte"},
        SizeCase{"9223372036854775807", 9223372036854775807LL, "8796093022207 MByte"},
        SizeCase{"-9223372036854775807", -9223372036854775807LL, "-8796093022207 MByte"},
        SizeCase{"$7FFFFFFFFFFFFFFF", 9223372036854775807LL, "8796093022207 MByte"},
        SizeCase{"9223372036854775808", 0, "0 Byte"}, SizeCase{"-9223372036854775808", 0, "0 Byte"},
        SizeCase{"$8000000000000000", 0, "0 Byte"}, SizeCase{"99999999999999999999", 0, "0 Byte"}));

// A row with every export field set empty and only the name filled, so the writer finds each field
// it asks for.
ExportRow namedRow(const QString &name)
{
    ExportRow row;
    for (int i = 0; i < exportFieldCount; ++i)
        row.set(ExportField(i), QString());
    row.set(ExportField::Name, name);
    return row;
}

TEST(TextExportWriter, NumbersAreSixWideAndWidenFromAMillion)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportSections none;
    // All three optional sections are off, so a block holds only the number-and-name line and the
    // separator.
    none.mediumNumber = none.mediumType = none.category = false;
    const TextExportWriter writer(buffer, none, TextExportWriter::Source::Table);
    // Each block ends with a separator line: seven spaces, 71 dashes and CRLF.
    const QByteArray separator = "       " + QByteArray(71, '-') + "\r\n";
    // The running number is right-aligned in six columns and followed by a space. From 1000000 on
    // it takes the seven or more digits it needs and pushes the name right. An empty name still
    // leaves the space before CRLF.
    EXPECT_EQ(writer.block(1, namedRow("X")), "     1 X\r\n" + separator);
    EXPECT_EQ(writer.block(999999, namedRow("X")), "999999 X\r\n" + separator);
    EXPECT_EQ(writer.block(1000000, namedRow("X")), "1000000 X\r\n" + separator);
    EXPECT_EQ(writer.block(12345678, namedRow("")), "12345678 \r\n" + separator);
}

TEST(TextExportWriter, EveryWriterNumbersFromOne)
{
    // Two runs, each with a fresh buffer and writer. The second writer starts at 1 again, so
    // numbering does not carry over from one writer to the next.
    for (int run = 0; run < 2; ++run) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ExportSections none;
        none.mediumNumber = none.mediumType = none.category = false;
        TextExportWriter writer(buffer, none, TextExportWriter::Source::Table);
        writer.record(namedRow("Erster"));
        writer.record(namedRow("Zweiter"));
        EXPECT_TRUE(buffer.data().startsWith("     1 Erster\r\n"));
        EXPECT_TRUE(buffer.data().contains("\r\n     2 Zweiter\r\n"));
    }
}

// However far a device gets, the writer reports its failure with the device's message and never goes
// on as if the report were complete.
TEST(TextExportWriter, ADeviceThatFailsStopsTheReportWithItsMessage)
{
    // The capacities let the device fill up at different points of header, records and trailer,
    // starting with no room at all. For each one, the Error carries the device's text and the
    // bytes written never exceed what the device accepted.
    for (qint64 capacity : {0, 1, 50, 150, 300, 400}) {
        FailingDevice device(capacity);
        TextExportWriter writer(device, {}, TextExportWriter::Source::Table);
        QString message;
        try {
            writer.header();
            for (int i = 0; i < 3; ++i)
                writer.record(namedRow(QStringLiteral("Programm %1").arg(i)));
            writer.trailer();
        } catch (const Error &error) {
            message = error.message();
        }
        EXPECT_EQ(message, QStringLiteral("Das Medium ist voll.")) << "capacity " << capacity;
        EXPECT_LE(device.written().size(), capacity);
    }
}

// The path the user chose, the extension the export ensures, and the name it then writes to.
struct NameCase {
    const char *chosen;
    const char *extension;
    const char *used;
};

class ExportNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportNames, GetTheExtensionUnlessTheyHaveIt)
{
    const NameCase c = GetParam();
    EXPECT_EQ(exportName::withExtension(QString::fromUtf8(c.chosen), QString::fromUtf8(c.extension)),
              QString::fromUtf8(c.used));
}

// The extension is compared without regard to case and only against the last suffix of the file
// name. ".Txt" counts as ".TXT", but ".TXT.bak" does not and ".htm" is not ".HTML". A dot in a
// folder name such as "/d.txt/" is ignored.
INSTANTIATE_TEST_SUITE_P(Names, ExportNames,
                         ::testing::Values(NameCase{"/d/liste.txt", ".TXT", "/d/liste.txt"},
                                           NameCase{"/d/liste.Txt", ".TXT", "/d/liste.Txt"},
                                           NameCase{"/d/liste.lst", ".TXT", "/d/liste.lst.TXT"},
                                           NameCase{"/d/liste", ".TXT", "/d/liste.TXT"},
                                           NameCase{"/d/liste.TXT.bak", ".TXT", "/d/liste.TXT.bak.TXT"},
                                           NameCase{"/d.txt/liste", ".TXT", "/d.txt/liste.TXT"},
                                           NameCase{"/web/kat.htm", ".HTML", "/web/kat.htm.HTML"},
                                           NameCase{"/web/kat.html", ".HTML", "/web/kat.html"},
                                           NameCase{"/d/kat.dbf", ".DBF", "/d/kat.dbf"},
                                           NameCase{"/d/kat", ".DBF", "/d/kat.DBF"}));

TEST(ExportNames, ThePresetIsTheCatalogueNameWithoutItsExtension)
{
    // The folder and the last suffix are dropped, even where the folder carries the same suffix. A
    // two-letter name with no dot gives an empty preset.
    EXPECT_EQ(exportName::presetFrom(QStringLiteral("/daten/KATALOG.DB")), QStringLiteral("KATALOG"));
    EXPECT_EQ(exportName::presetFrom(QStringLiteral("/daten.db/spiele.db")), QStringLiteral("spiele"));
    EXPECT_EQ(exportName::presetFrom(QStringLiteral("ab")), QString());
}

} // namespace
} // namespace kv::test
