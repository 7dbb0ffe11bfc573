// The KV byte layout, byte for byte against files laid out by hand from the format's tables: reading each
// into a catalogue, writing catalogues, the round trip, and files that are damaged at every place.
#include "cataloguer/kv/KvFormat.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/kv/KvCatalogueReader.h"
#include "cataloguer/kv/KvCatalogueWriter.h"
#include "cataloguer/kv/KvReader.h"
#include "cataloguer/kv/KvWriter.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "tests/cataloguer/kv/KvFixtures.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/TempEnvironment.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using kv::test::CatalogueRows;

// Passed to every write; because written files are compared byte for byte, changing it can change
// the expected bytes.
const QDateTime FixtureTime(QDate(2026, 12, 14), QTime(18, 30, 5));

QByteArray fixture(const QString &kind, const QString &name, const QString &file)
{
    return kv::test::readFile(kv::test::kvFixtureDir() + kind + u'/' + name + u'/' + file);
}

class KvFormatTest : public kv::test::IsolatedTest {
protected:
    // A new catalogue filled from the file's records.
    CatalogueRows readIntoCatalogue(const QByteArray &bytes, bool freshTable)
    {
        // The path is fixed, so each call recreates the same Gelesen.db, and the round-trip test
        // reopens it by this name afterwards.
        const QString path = env.workDir() + QStringLiteral("Gelesen.db");
        kv::test::createCatalogue(path, {});
        kv::Table table;
        table.setTableName(path);
        table.open();
        // The format is taken from the file's own format byte, and byte 22 is passed to readAll as
        // well; the progress callback does nothing.
        kv::KvReader reader(bytes, quint8(bytes.at(kv::kvformat::FormatOffset)));
        kv::KvCatalogueReader(table, freshTable).readAll(reader, quint8(bytes.at(22)), [] {});
        return kv::test::rowsOf(table);
    }

    QByteArray writeCatalogue(const QStringList &fields, const CatalogueRows &rows)
    {
        const QString path = env.workDir() + QStringLiteral("Geschrieben.db");
        kv::test::createCatalogue(path, {});
        kv::Table table;
        table.setTableName(path);
        table.open();
        kv::test::appendRows(table, fields, rows);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        kv::writeCatalogueAsKv(table, out, FixtureTime, {});
        return out.data();
    }
};

TEST_F(KvFormatTest, EachFileGivesTheCatalogueItsTablesDescribe)
{
    // At least ten cases are required, so a missing or misplaced fixture folder fails instead of
    // passing with no cases.
    const QStringList cases = kv::test::kvFixtureCases(QStringLiteral("read"));
    ASSERT_GE(cases.size(), 10);
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray input = fixture(QStringLiteral("read"), name, QStringLiteral("input.kv"));
        const CatalogueRows expected = kv::test::parseCatalogueText(
            fixture(QStringLiteral("read"), name, QStringLiteral("expected.txt")));
        // Each file is read twice, once with freshTable true and once false, and both must give
        // the same rows.
        for (bool fresh : {true, false})
            EXPECT_EQ(readIntoCatalogue(input, fresh), expected) << (fresh ? "fresh table" : "looked up");
    }
}

TEST_F(KvFormatTest, EachCatalogueIsWrittenByteForByte)
{
    const QStringList cases = kv::test::kvFixtureCases(QStringLiteral("write"));
    ASSERT_GE(cases.size(), 4);
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        QStringList fields;
        // The first line of catalogue.txt names the fields appendRows fills; the written file is
        // compared with expected.kv.
        const CatalogueRows rows = kv::test::parseCatalogueText(
            fixture(QStringLiteral("write"), name, QStringLiteral("catalogue.txt")), &fields);
        const QByteArray expected = fixture(QStringLiteral("write"), name, QStringLiteral("expected.kv"));
        const QByteArray written = writeCatalogue(fields, rows);
        // Hex dumps with spaces make the failure message point at the differing byte.
        EXPECT_EQ(written.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}

TEST_F(KvFormatTest, AFileWrittenFromItsCatalogueGivesTheSameBytes)
{
    // f14-every-field must come back as its own input bytes; f14-every-character is compared with
    // the write fixture of the same name instead.
    for (const char *name : {"f14-every-field", "f14-every-character"}) {
        SCOPED_TRACE(name);
        const QByteArray input =
            fixture(QStringLiteral("read"), QLatin1String(name), QStringLiteral("input.kv"));
        // The rows are not needed; the read leaves them in Gelesen.db, which is reopened below.
        readIntoCatalogue(input, true);
        kv::Table table;
        table.setTableName(env.workDir() + QStringLiteral("Gelesen.db"));
        table.open();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        kv::writeCatalogueAsKv(table, out, FixtureTime, {});
        const QByteArray expected =
            name == QLatin1String("f14-every-field")
                ? input
                : fixture(QStringLiteral("write"), QLatin1String(name), QStringLiteral("expected.kv"));
        EXPECT_EQ(out.data().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}

TEST(KvHeader, CountsAndDatesAsTheHeaderStoresThem)
{
    struct Case {
        qint64 count;
        QByteArray digits;
    };
    // One decimal digit per byte, padded on the left: 123 gives 0, 0, 1, 2, 3. For 123456 only the
    // first five digits are kept, giving 1 to 5.
    const Case cases[] = {{0, QByteArray("\0\0\0\0\0", 5)},
                          {123, QByteArray("\0\0\x01\x02\x03", 5)},
                          {99999, QByteArray("\x09\x09\x09\x09\x09", 5)},
                          {123456, QByteArray("\x01\x02\x03\x04\x05", 5)}};
    for (const Case &c : cases) {
        const QByteArray header =
            kv::kvformat::encodeHeader(QDateTime(QDate(1999, 3, 5), QTime(7, 8, 9)), c.count);
        ASSERT_EQ(header.size(), 23);
        EXPECT_EQ(header.mid(0, 9), QByteArray("\x03\x02\x00\x05\x03\x63\x07\x08\x09", 9));
        EXPECT_EQ(header.mid(9, 5), c.digits) << c.count;
        EXPECT_EQ(header.at(22), char(14));
        // A count above 99999 loses its last digits in the header, so only smaller counts are
        // checked to decode back.
        if (c.count < 100000) {
            EXPECT_EQ(kv::kvformat::decodeRecordCount(header), c.count);
        }
    }
    // Any byte value is written out in decimal, each with as many digits as it has.
    const struct {
        QByteArray digits;
        qint64 count;
    } odd[] = {
        {QByteArray("\x0C\0\0\0\xFF", 5), 12000255},
        {QByteArray("\0\0\0\0\x64", 5), 100},
        {QByteArray("\0\0\0\x01\x64", 5), 1100},
        {QByteArray("\x64\0\0\0\0", 5), 1000000},
        {QByteArray("\0\0\x63\x64\0", 5), 991000},
        {QByteArray("\x63\x64\x09\x0A\xFF", 5), 99100910255},
        {QByteArray("\xFF\xFF\xFF\xFF\xFF", 5), 255255255255255},
    };
    for (const auto &c : odd) {
        // Only bytes 9 to 13 are set; the rest stay zero, so the decoded count depends on those
        // five alone.
        QByteArray header(23, '\0');
        header.replace(9, 5, c.digits);
        EXPECT_EQ(kv::kvformat::decodeRecordCount(header), c.count) << c.digits.toHex().toStdString();
    }
}

TEST(KvHeader, MediumTypesAndNumbers)
{
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("cdRom/cd-r")), 2);
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("CDROM/CD-RW")), 2);
    // Only the whole text is matched: "ZIP" gives 1 while "mo/zip/jaz" gives 5, and an empty text
    // gives 1 as well.
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("ZIP")), 1);
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QString()), 1);
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("mo/zip/jaz")), 5);
    // Only a to z are upper-cased: a dotless i does not become I.
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("D\u0131SKETTE")), 1);
    EXPECT_EQ(kv::kvformat::mediumCodeOf(QStringLiteral("netzwerk")), 6);
    EXPECT_FALSE(kv::kvformat::mediumTextOf(0));
    EXPECT_FALSE(kv::kvformat::mediumTextOf(7));
    // Numbers are right-aligned in five characters; -12345 keeps its first five characters,
    // "-1234". Blanks parse as 0, and so does a sign separated from its digits.
    EXPECT_EQ(kv::kvformat::formatMediumNumber(12), QByteArray("   12"));
    EXPECT_EQ(kv::kvformat::formatMediumNumber(-12345), QByteArray("-1234"));
    EXPECT_EQ(kv::kvformat::formatMediumNumber(0), QByteArray("    0"));
    EXPECT_EQ(kv::kvformat::parseMediumNumber("-1234"), -1234);
    EXPECT_EQ(kv::kvformat::parseMediumNumber("     "), 0);
    EXPECT_EQ(kv::kvformat::parseMediumNumber(" - 12"), 0);
}

// A record cut at any byte is refused; the records before it stay in the catalogue.
TEST_F(KvFormatTest, ARecordCutShortIsRefusedAndTheOnesBeforeStay)
{
    const QByteArray whole = kv::test::kvFileOf({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    // The second record starts at its length byte, 4, which must lie past the 23-byte header.
    const qsizetype secondStart = whole.indexOf("\x04Zwei");
    ASSERT_GT(secondStart, 23);
    // Cuts begin after that length byte, so every tested file holds a second record that has begun
    // but is incomplete.
    for (qsizetype cut = secondStart + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QString path = env.workDir() + QStringLiteral("Teil.db");
        kv::test::createCatalogue(path, {});
        kv::Table table;
        table.setTableName(path);
        table.open();
        const QByteArray bytes = whole.left(cut);
        kv::KvReader reader(bytes, 14);
        EXPECT_THROW(kv::KvCatalogueReader(table, false).readAll(reader, 14, [] {}), kv::Error);
        // After the error the table is back in Browse, not left in the middle of an append.
        EXPECT_EQ(table.state(), kv::DataSetState::Browse);
        ASSERT_EQ(kv::test::rowsOf(table).size(), 1);
        EXPECT_EQ(kv::test::rowsOf(table).at(0).at(0), QStringLiteral("Eins"));
    }
}

// Random changes to a good file and random bytes never crash the reader: each file is read whole or
// refused with an error.
TEST_F(KvFormatTest, DamagedFilesAreReadOrRefusedNeverCrash)
{
    const QByteArray good =
        fixture(QStringLiteral("read"), QStringLiteral("f14-every-field"), QStringLiteral("input.kv"));
    // A fixed seed makes every run try the same damaged files.
    QRandomGenerator random(20261214);
    const QString path = env.workDir() + QStringLiteral("Zufall.db");
    kv::test::createCatalogue(path, {});
    kv::Table table;
    table.setTableName(path);
    table.open();
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        if (round % 3 == 0) {
            // One round in three is pure noise of 23 to 222 bytes.
            bytes = QByteArray(23 + random.bounded(200), '\0');
            for (char &b : bytes)
                b = char(random.bounded(256));
        } else {
            // Otherwise one to six bytes past the header are overwritten, and in every third round
            // the file is also cut to a length between 23 and its full size.
            for (int flips = 1 + random.bounded(6); flips > 0; --flips)
                bytes[23 + random.bounded(int(bytes.size()) - 23)] = char(random.bounded(256));
            if (round % 3 == 2)
                bytes.truncate(23 + random.bounded(int(bytes.size()) - 22));
        }
        // The format alternates by round, independently of the file's format byte.
        const quint8 format = round % 2 == 0 ? 13 : 14;
        try {
            kv::KvReader reader(bytes, format);
            reader.announcedCount();
            // Only kv::Error is caught; any other exception fails the test. The one table collects
            // rows across rounds, and only its state is checked.
            kv::KvCatalogueReader(table, false).readAll(reader, format, [] {});
        } catch (const kv::Error &) {
        }
        EXPECT_EQ(table.state(), kv::DataSetState::Browse);
    }
}

// A device that refuses a write makes the export fail with an error.
TEST_F(KvFormatTest, AWriteTheDeviceRefusesIsAnError)
{
    // Accepts writes until more than 100 bytes in all have been asked for, then answers -1 for
    // every further write.
    class FullDevice : public QIODevice {
    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *, qint64 size) override
        {
            m_room -= size;
            return m_room < 0 ? -1 : size;
        }

    private:
        qint64 m_room = 100;
    };
    const QString path = env.workDir() + QStringLiteral("Voll.db");
    kv::test::createCatalogue(path, {});
    kv::Table table;
    table.setTableName(path);
    table.open();
    QStringList names;
    // 3000 records make the export far longer than the 100 bytes the device takes.
    for (int i = 0; i < 3000; ++i)
        names.append(QStringLiteral("Programm %1").arg(i));
    kv::test::appendRows(table, {QStringLiteral("Name")}, [&] {
        CatalogueRows rows;
        for (const QString &name : names)
            rows.append({name});
        return rows;
    }());
    FullDevice device;
    device.open(QIODevice::WriteOnly);
    EXPECT_THROW(kv::writeCatalogueAsKv(table, device, FixtureTime, {}), kv::Error);
}

} // namespace
