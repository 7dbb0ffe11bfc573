/*
 * Checks DbaseWriter, which writes a table of character columns as a dBase file in code page 850.
 * Most tests read the result back through dbfread, run as a python3 child process that prints the
 * header, fields and records as JSON, so the writer is judged by an independent reader; one test
 * compares the bytes directly. Other tests cover refused field lists, wrong value counts, use
 * after close, and file handling: output goes to a second file in the same folder and replaces the
 * target only at close, which entries() watches.
 */
#include "engine/DbaseWriter.h"
#include "EngineFixtures.h"
#include "platform/Error.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kv;

namespace {

// The catalogue's dBase export table.
const QList<DbaseWriter::Field> exportFields = {
    {"Name", 254},     {"Medium", 10},  {"MediumNr", 5},    {"von", 5},      {"Anzahl", 5},
    {"SerienNr", 8},   {"Laufwerk", 1}, {"Label", 11},      {"Groesse", 15}, {"Speicher", 15},
    {"DatumZeit", 25}, {"Status", 254}, {"Kategorie", 254}, {"Memo", 254},
};

// dbfread, an independent reader, run as a child process; its view of the file as JSON.
const char *const readerScript = R"(
import json, sys
from dbfread import DBF
table = DBF(sys.argv[1], char_decode_errors='strict')
print(json.dumps({
    'version': table.header.dbversion,
    'languageDriver': table.header.language_driver,
    'encoding': table.encoding,
    'date': [table.header.year, table.header.month, table.header.day],
    'count': table.header.numrecords,
    'fields': [[f.name, f.type, f.length] for f in table.fields],
    'records': [list(record.values()) for record in table],
}))
)";

// Failures are recorded with EXPECT and do not stop the test, so a missing python3 or dbfread
// yields an empty object and the checks after it fail as well. char_decode_errors='strict' makes
// any byte that does not decode in the table's encoding fail the run instead of being replaced.
QJsonObject readBack(const QString &path)
{
    QProcess python;
    const QString program = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    python.start(program, {"-c", readerScript, path});
    EXPECT_TRUE(python.waitForFinished(50000)) << "python3 did not finish";
    const QByteArray errors = python.readAllStandardError();
    EXPECT_EQ(python.exitCode(), 0) << "dbfread (Debian python3-dbfread) failed: " << errors.constData();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << errors.constData();
    return document.object();
}

// Any value that is not a JSON string, such as null, becomes an empty string.
QStringList row(const QJsonValue &record)
{
    QStringList values;
    for (const QJsonValue &value : record.toArray())
        values.append(value.toString());
    return values;
}

// The folder's entries, so that a test sees any temporary file left behind.
QStringList entries(const QString &folder)
{
    // Hidden is included so that dot-named files count as well; the list is sorted by name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class DbaseWriterTest : public test::IsolatedTest {
protected:
    QString work() const { return env.workDir(); }
};

} // namespace

TEST_F(DbaseWriterTest, ExportTableReadsBackWithColumnsValuesAndCutValues)
{
    const QString path = work() + "KATALOG.DBF";
    // 250 + 5 = 255 characters, one more than the column's 254, so the cut drops the final "!".
    const QString longName = QString(250, u'n') + QStringLiteral("Ende!");
    // 7 + 2 + 13 + 2 + 300 = 324 characters. Cut to 254, this keeps both lines and 230 of the m's;
    // each character is one byte in code page 850.
    const QString longMemo = QStringLiteral("Zeile 1\r\nZeile 2 mit ß\r\n") + QString(300, u'm');
    const QStringList full = {"Grüße aus Köln – Straße",
                              "Wechselplatte",
                              "12",
                              "2",
                              "5",
                              "1A2B3C4D",
                              "D",
                              "CD_ÄÖÜ",
                              "650000000",
                              "0",
                              "24.12.1999 18:30:00",
                              "gut",
                              "Spiele",
                              "Zeile 1\r\nZeile 2"};
    const QStringList empty(14);
    QStringList cut = full;
    cut[0] = longName;
    cut[13] = longMemo;
    {
        DbaseWriter writer(path, exportFields);
        writer.append(full);
        writer.append(empty);
        writer.append(cut);
        writer.close();
        EXPECT_EQ(writer.recordCount(), 3);
        EXPECT_EQ(writer.cutValueCount(), 4); // the medium twice, the long name, the long memo
    }

    const QJsonObject table = readBack(path);
    EXPECT_EQ(table["version"].toInt(), 0x03);
    // The header must announce code page 850, the encoding the values are written in; the umlauts
    // and ß below read back only if the two match.
    EXPECT_EQ(table["encoding"].toString(), "cp850");
    EXPECT_EQ(table["count"].toInt(), 3);
    const QJsonArray fields = table["fields"].toArray();
    ASSERT_EQ(fields.size(), exportFields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QJsonArray field = fields[i].toArray();
        EXPECT_EQ(field[0].toString(), exportFields[i].name);
        EXPECT_EQ(field[1].toString(), "C");
        EXPECT_EQ(field[2].toInt(), exportFields[i].width);
    }
    const QJsonArray records = table["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    QStringList expectedFull = full;
    expectedFull[0] = "Grüße aus Köln ? Straße"; // the dash has no place in code page 850
    // Thirteen characters cut to the 10 of the Medium column.
    expectedFull[1] = "Wechselpla";
    EXPECT_EQ(row(records[0]), expectedFull);
    EXPECT_EQ(row(records[1]), empty);
    QStringList expectedCut = expectedFull;
    expectedCut[0] = longName.left(254);
    expectedCut[13] = longMemo.left(254);
    EXPECT_EQ(row(records[2]), expectedCut);
    // Only the target remains; nothing is left of the file the writer used while writing.
    EXPECT_EQ(entries(work()), QStringList{"KATALOG.DBF"});
}

TEST_F(DbaseWriterTest, FileHasTheDbaseIvLayoutByteForByte)
{
    const QString path = work() + "klein.dbf";
    const QDate before = QDate::currentDate();
    DbaseWriter writer(path, {{"A", 3}, {"Bee_2", 2}});
    writer.append({"x", "äÖ"});
    writer.append({"abcd", ""});
    writer.close();
    const QDate today = QDate::currentDate();
    // The date is read before and after writing, so a run across midnight fails with a clear
    // message instead of comparing a wrong header date.
    ASSERT_EQ(before, today) << "the date changed during the test";

    QByteArray expected(32, '\0');
    expected[0] = 0x03;
    // Bytes 1 to 3 hold the date as years since 1900, month and day.
    expected[1] = char(today.year() - 1900);
    expected[2] = char(today.month());
    expected[3] = char(today.day());
    // Bytes 4 to 7 hold the record count, 8 to 9 the header length and 10 to 11 the record length,
    // each little-endian. With values this small, only the low byte is non-zero.
    expected[4] = 2;                     // records
    // 97 bytes: the 32-byte header, one 32-byte descriptor per field, and the 0x0D that ends the
    // descriptors.
    expected[8] = char(32 + 2 * 32 + 1); // header length
    expected[10] = 1 + 3 + 2;            // record length
    expected[29] = 0x10;                 // language driver: German, code page 850
    // A field descriptor holds the name zero-padded from byte 0, the type C at byte 11 and the
    // width at byte 16; every other byte is zero.
    QByteArray a(32, '\0');
    a.replace(0, 1, "A");
    a[11] = 'C';
    a[16] = 3;
    QByteArray b(32, '\0');
    b.replace(0, 5, "Bee_2");
    b[11] = 'C';
    b[16] = 2;
    expected += a + b + "\x0D";
    // Each record starts with a blank, the not-deleted flag, followed by each value padded with
    // blanks to its width. "x" becomes "x  ", and "äÖ" becomes the code page 850 bytes 0x84 and
    // 0x99.
    expected += QByteArray(" x  \x84\x99");
    // "abcd" is cut to the width of 3, and the empty value becomes two blanks.
    expected += QByteArray(" abc  ");
    expected += "\x1A";
    EXPECT_EQ(test::readFile(path).toHex(' '), expected.toHex(' '));
}

TEST_F(DbaseWriterTest, EmptyTableHasItsColumnsAndNoRows)
{
    const QString path = work() + "leer.DBF";
    DbaseWriter writer(path, exportFields);
    writer.close();

    const QJsonObject table = readBack(path);
    EXPECT_EQ(table["count"].toInt(), 0);
    EXPECT_EQ(table["fields"].toArray().size(), 14);
    EXPECT_TRUE(table["records"].toArray().isEmpty());
    // 482 bytes: the 32-byte header, 14 descriptors of 32 bytes, the 0x0D terminator and the 0x1A
    // end marker.
    EXPECT_EQ(QFileInfo(path).size(), 32 + 14 * 32 + 1 + 1);
}

TEST_F(DbaseWriterTest, ManyRecordsKeepTheirOrderAndCount)
{
    const QString path = work() + "viele.DBF";
    constexpr int count = 20000; // several times the writer's buffer
    {
        DbaseWriter writer(path, {{"Nr", 6}, {"Text", 20}});
        for (int i = 0; i < count; ++i)
            writer.append({QString::number(i), QStringLiteral("Datensatz %1 ü").arg(i)});
        writer.close();
    }
    const QJsonObject table = readBack(path);
    EXPECT_EQ(table["count"].toInt(), count);
    const QJsonArray records = table["records"].toArray();
    ASSERT_EQ(records.size(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(row(records[i]),
                  QStringList({QString::number(i), QStringLiteral("Datensatz %1 ü").arg(i)}));
    // Each record is 1 + 6 + 20 = 27 bytes, so the file is 97 + 20000 × 27 + 1 = 540098 bytes.
    EXPECT_EQ(QFileInfo(path).size(), 32 + 2 * 32 + 1 + qint64(count) * 27 + 1);
}

struct BadFields {
    const char *title;
    QList<DbaseWriter::Field> fields;
};

std::ostream &operator<<(std::ostream &out, const BadFields &c)
{
    return out << c.title;
}

class InvalidFields : public test::IsolatedTest, public ::testing::WithParamInterface<BadFields> {};

// Construction must throw an Error that carries a message, and the folder must stay empty, so the
// field list is checked before anything is created.
TEST_P(InvalidFields, AreRefusedBeforeAnyFileExists)
{
    const QString path = env.workDir() + "x.DBF";
    try {
        DbaseWriter writer(path, GetParam().fields);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_TRUE(entries(env.workDir()).isEmpty());
}

QList<DbaseWriter::Field> manyFields(int count, int width)
{
    QList<DbaseWriter::Field> fields;
    for (int i = 0; i < count; ++i)
        fields.append({QStringLiteral("F%1").arg(i), width});
    return fields;
}

// Refused are: no fields, an empty name, an 11-character name, a leading digit, an umlaut, a
// blank, two names differing only in case, widths 0 and 255, 16 × 254 = 4064 bytes of values in
// one record, and 256 fields.
INSTANTIATE_TEST_SUITE_P(
    DbaseWriter, InvalidFields,
    ::testing::Values(BadFields{"none", {}}, BadFields{"emptyName", {{"", 5}}},
                      BadFields{"nameOf11", {{"Elf_Zeichen", 5}}}, BadFields{"digitFirst", {{"1Feld", 5}}},
                      BadFields{"umlaut", {{"Größe", 5}}}, BadFields{"blank", {{"A B", 5}}},
                      BadFields{"duplicate", {{"Name", 5}, {"NAME", 5}}}, BadFields{"width0", {{"A", 0}}},
                      BadFields{"width255", {{"A", 255}}}, BadFields{"recordOver4000", manyFields(16, 254)},
                      BadFields{"256fields", manyFields(256, 1)}));

TEST_F(DbaseWriterTest, WrongValueCountAndUseAfterCloseAreErrors)
{
    const QString path = work() + "x.DBF";
    DbaseWriter writer(path, {{"A", 1}, {"B", 1}});
    // Appends with too few or too many values throw and write nothing, so the file closed
    // afterwards holds no records.
    EXPECT_THROW(writer.append({"1"}), Error);
    EXPECT_THROW(writer.append({"1", "2", "3"}), Error);
    writer.close();
    EXPECT_EQ(readBack(path)["count"].toInt(), 0);
    // After close, the writer refuses both further appends and a second close.
    EXPECT_THROW(writer.append({"1", "2"}), Error);
    EXPECT_THROW(writer.close(), Error);
}

TEST_F(DbaseWriterTest, AbandonedWriterLeavesTheOldFileAndNoTrace)
{
    const QString path = env.writeFile("alt.DBF", "alter Inhalt");
    {
        // The writer is destroyed without close(). The old content must survive, and the file
        // written so far must be removed.
        DbaseWriter writer(path, {{"A", 10}});
        writer.append({"neu"});
        EXPECT_EQ(entries(work()).size(), 2); // the old file and the temporary one
    }
    EXPECT_EQ(test::readFile(path), "alter Inhalt");
    EXPECT_EQ(entries(work()), QStringList{"alt.DBF"});
}

TEST_F(DbaseWriterTest, CloseReplacesAnExistingFile)
{
    const QString path = env.writeFile("alt.DBF", "alter Inhalt");
    DbaseWriter writer(path, {{"A", 10}});
    writer.append({"neu"});
    // Nothing reaches the target before close().
    EXPECT_EQ(test::readFile(path), "alter Inhalt");
    writer.close();
    EXPECT_EQ(row(readBack(path)["records"].toArray()[0]), QStringList{"neu"});
    EXPECT_EQ(entries(work()), QStringList{"alt.DBF"});
}

TEST_F(DbaseWriterTest, MissingFolderFailsAtOnceWithAGermanMessage)
{
    const QString path = work() + "fehlt/kat.DBF";
    try {
        DbaseWriter writer(path, exportFields);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Die dBase-Datei „%1“ kann nicht angelegt werden: Der Ordner "
                                 "existiert nicht.")
                      .arg(path));
    }
    EXPECT_TRUE(entries(work()).isEmpty());
}

TEST_F(DbaseWriterTest, TargetThatIsAFolderFailsAtCloseAndLeavesNothing)
{
    const QString path = work() + "ordner.DBF";
    ASSERT_TRUE(QDir().mkpath(path));
    // Construction succeeds even though the target is a folder, because the records go to the
    // second file first. Only replacing the target at close fails; the folder remains and the
    // written data is removed.
    DbaseWriter writer(path, {{"A", 10}});
    writer.append({"x"});
    try {
        writer.close();
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("Die dBase-Datei „%1“ kann nicht geschrieben werden: ").arg(path)))
            << error.what();
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(entries(work()), QStringList{"ordner.DBF"});
}

TEST_F(DbaseWriterTest, FullDeviceFailsTheExportAndKeepsTheOldFile)
{
    const QString path = env.writeFile("kat.DBF", "alter Inhalt");
    QString message;
    {
        // Each record of the export table is 1117 bytes, so the 64 KiB limit is reached long
        // before the 1000th record. The error ends the loop, and the limit's block closes before
        // the old content is checked.
        test::FileSizeLimit limit(64 * 1024);
        try {
            DbaseWriter writer(path, exportFields);
            for (int i = 0; i < 1000; ++i)
                writer.append(QStringList(14, QStringLiteral("Wert %1").arg(i)));
            writer.close();
        } catch (const Error &error) {
            message = error.message();
        }
    }
    EXPECT_EQ(message,
              QStringLiteral("Die dBase-Datei „%1“ kann nicht geschrieben werden: Die Datei wird zu groß.")
                  .arg(path));
    EXPECT_EQ(test::readFile(path), "alter Inhalt");
    EXPECT_EQ(entries(work()), QStringList{"kat.DBF"});
}
