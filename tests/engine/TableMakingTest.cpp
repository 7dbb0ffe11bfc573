#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kv::test {
namespace {

class TableMakingTest : public IsolatedTest {
protected:
    QString path() const { return env.workDir() + QStringLiteral("KV32LIST.DB"); }
    // Makes the file list at path() with its primary index, unless the file holds a table.
    bool makeFileList()
    {
        Table table;
        table.setFieldDefs(fileListFields());
        table.setTableName(path());
        return table.createTableIfAbsent(
            {IndexDef{QString(), fileListPrimaryFields().split(u';'), true, false, false}});
    }
    QString shell(const QString &statements) const
    {
        const ShellRun run = runSqliteShell(path(), statements);
        return run.ok ? run.output : QStringLiteral("Fehler: ") + run.error;
    }
};

// A file that holds no table yet (none there, or an empty one) is made with its fields and indexes, in
// WAL mode; a file that holds any table already, the engine's or another program's, stays byte for byte
// as it was, and one that is no database is refused untouched.
TEST_F(TableMakingTest, MakesOnlyAFileWithoutATable)
{
    const struct {
        const char *name;
        QString before; // statements run on the file first; null: no file, empty: an empty file
        bool made;
    } cases[] = {
        {"no file", QString(), true},
        {"an empty file", QStringLiteral(""), true},
        {"made meanwhile",
         QStringLiteral("CREATE TABLE records (Verzeichnis VARCHAR(255), Dateiname VARCHAR(255));"
                        "INSERT INTO records VALUES ('E:\\', 'da.txt');"),
         false},
        {"another program's",
         QStringLiteral("CREATE TABLE Notiz (Text); INSERT INTO Notiz VALUES ('Fremd');"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (!c.before.isNull()) {
            QFile empty(path());
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
            empty.close();
            if (!c.before.isEmpty()) {
                ASSERT_EQ(shell(c.before), "");
            }
        }
        const QByteArray bytes = readFile(path());
        EXPECT_EQ(makeFileList(), c.made);
        if (c.made) {
            EXPECT_EQ(shell("PRAGMA journal_mode; PRAGMA page_size; SELECT count(*) FROM records;"),
                      "wal\n16384\n0");
            Table table;
            table.setTableName(path());
            table.open();
            ASSERT_EQ(table.indexDefs().size(), 1);
            EXPECT_TRUE(table.indexDefs().first().primary);
        } else {
            EXPECT_EQ(readFile(path()), bytes);
        }
    }
    const QByteArray text = "Das ist keine Tabelle.\n";
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    EXPECT_THROW(makeFileList(), Error);
    EXPECT_EQ(readFile(path()), text);
}

// Another program that is making the same file at this moment (an empty file, its write lock held) is
// waited for, and the table it made is found.
TEST_F(TableMakingTest, AnotherMakerIsWaitedForAndItsTableFound)
{
    QFile empty(path());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    SqliteShell other(path());
    other.run("BEGIN IMMEDIATE; CREATE TABLE records (Verzeichnis VARCHAR(255)); "
              "INSERT INTO records VALUES ('E:\\');");
    bool made = true;
    QString failure;
    std::thread maker([&] {
        try {
            made = makeFileList();
        } catch (const Error &error) {
            failure = error.message();
        }
    });
    // Committed while the maker waits, or before it looks: either way it finds the table.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.run("COMMIT;");
    maker.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(made);
    EXPECT_EQ(shell("SELECT Verzeichnis FROM records;"), "E:\\");
}

} // namespace
} // namespace kv::test
