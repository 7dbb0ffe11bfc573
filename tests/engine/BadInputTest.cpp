/*
 * Checks that the table engine refuses unusable files with German messages and leaves them
 * untouched. The cases are non-table files, truncated or broken-header tables, another program's
 * SQLite database, and tables with damaged pages. For each case the engine must leave the bytes
 * unchanged and create no -wal, -shm or -journal file beside the table. SetUp builds a real
 * catalogue of 3000 records, keeps its bytes in goodTable and deletes the file, so each case
 * writes its own contents to the same path. openError returns the message of the Error that open
 * throws, or an empty string when open succeeds.
 */
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>
#include <functional>

namespace kv::test {
namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Besides returning the message, this checks that a failed open leaves the table inactive.
QString openError(const QString &path)
{
    Table table;
    table.setTableName(path);
    try {
        table.open();
    } catch (const Error &e) {
        EXPECT_FALSE(table.active());
        return e.message();
    }
    return {};
}

class BadInputTest : public IsolatedTest {
protected:
    QString path = env.workDir() + QStringLiteral("KATALOG.db");
    QByteArray goodTable; // the bytes of a closed catalogue of 3000 records

    void SetUp() override
    {
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        {
            Table table;
            table.setTableName(path);
            table.open();
            table.beginBatch();
            for (int i = 0; i < 3000; ++i)
                appendCatalogue(table, QStringLiteral("Programm %1").arg(i, 4, 10, QChar(u'0')), i % 30000);
            // The batch ends and the scope then closes the table before the file's bytes are read.
            table.endBatch();
        }
        goodTable = fileBytes(path);
        // The file must span more than four 16384-byte pages, so that halving it or damaging pages
        // from the third onward hits stored records.
        ASSERT_GT(goodTable.size(), 4 * 16384);
        // Each test starts with no file at the path; every case writes its own.
        QFile::remove(path);
    }

    void expectNoCompanions()
    {
        // These are the SQLite journal and shared-memory files; any of them would mean open
        // touched the table's storage.
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFile::exists(path + QLatin1String(suffix))) << suffix;
    }
};

QByteArray withBytes(QByteArray bytes, int offset, const QByteArray &replacement)
{
    // Replacing exactly replacement.size() bytes keeps the length. bytes arrives by value, so
    // goodTable itself is never changed.
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

// A file that is no table, or a table file that is cut short or has a broken header, is refused by
// open with a German message and stays exactly as it was.
TEST_F(BadInputTest, FileThatIsNoTableIsRefusedAndLeftByteForByte)
{
    const QString notATable = QStringLiteral("Die Datei ist keine gültige Tabelle. Datei: ") + path;
    const QString damaged = QStringLiteral("Die Tabelle ist beschädigt. Tabelle: ") + path;
    const struct {
        const char *name;
        std::function<QByteArray()> contents;
        QString message;
    } cases[] = {
        {"text", [] { return QByteArray("kein SQLite\r\n"); }, notATable},
        {"empty", [] { return QByteArray(); }, notATable},
        {"zip archive", [] { return QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10).repeated(20); },
         notATable},
        {"header magic overwritten", [&] { return withBytes(goodTable, 0, "XXXXXX"); }, notATable},
        {"cut to half", [&] { return goodTable.left(goodTable.size() / 2); }, damaged},
        {"page size not a power of two", [&] { return withBytes(goodTable, 16, QByteArray("\x03\x00", 2)); },
         damaged},
    };
    // For each case: write the bytes, expect the matching message, expect the file unchanged, and
    // expect no companion files.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray contents = c.contents();
        env.writeFile(QStringLiteral("KATALOG.db"), contents);
        // openError returns an empty string when open succeeds, so a file that is wrongly accepted
        // fails here.
        EXPECT_EQ(openError(path), c.message);
        EXPECT_EQ(fileBytes(path), contents);
        expectNoCompanions();
    }
}

TEST_F(BadInputTest, DatabaseOfAnotherProgramIsRefusedAndLeftByteForByte)
{
    {
        // A valid SQLite database without the engine's table layout. The block closes the
        // connection before its bytes are read.
        SqliteConnection other(path, SqliteConnection::Mode::Create);
        other.exec(QStringLiteral("CREATE TABLE fremd (a TEXT)"));
        other.exec(QStringLiteral("INSERT INTO fremd VALUES ('x')"));
    }
    const QByteArray contents = fileBytes(path);
    EXPECT_EQ(openError(path), QStringLiteral("Die Datei ist keine gültige Tabelle. Datei: ") + path);
    EXPECT_EQ(fileBytes(path), contents);
    expectNoCompanions();
}

// Broken pages inside a table are found when they are read: the data set reports the damage in German
// and the file is still untouched when the table closes.
TEST_F(BadInputTest, DamagedPagesReportTheDamageAndAreNotWritten)
{
    const int pageSize = 16384;
    QByteArray contents = goodTable;
    // Every 97th byte from offset 2 * 16384 onward becomes 0xA5. The first two pages, including
    // the header, stay intact, so the damage appears only once later pages are read.
    for (int i = 2 * pageSize; i < contents.size(); i += 97)
        contents[i] = char(0xA5);
    env.writeFile(QStringLiteral("KATALOG.db"), contents);
    QString message;
    {
        // The table is scoped so that it closes before the file bytes and companions are checked.
        Table table;
        table.setTableName(path);
        try {
            table.open();
            // Reading every name, moving to the last record and counting each read pages. The
            // first read that throws ends the try.
            namesInOrder(table);
            table.last();
            table.recordCount();
        } catch (const Error &e) {
            message = e.message();
        }
    }
    EXPECT_EQ(message, QStringLiteral("Die Tabelle ist beschädigt. Tabelle: ") + path);
    EXPECT_EQ(fileBytes(path), contents);
    expectNoCompanions();
}

} // namespace
} // namespace kv::test
