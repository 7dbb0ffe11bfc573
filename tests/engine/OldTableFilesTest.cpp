// Table files of earlier versions, whose indexes only the engine could read: they get their indexes anew
// when first opened for writing, after which every SQLite program can use them as it uses new files, and
// are left as they are where they cannot or must not be written, or when the change is cut short by a
// crash.
#include "EngineFixtures.h"
#include "TableFileChecks.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "platform/StoredFileName.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/WithoutRootRights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <iostream>

namespace kv::test {
namespace {

class OldFilesTest : public IsolatedTest {
protected:
    QString path = env.workDir() + QStringLiteral("Alt.db");
};

// The shell cannot use an old catalogue; the engine reads it as it is where it only looks at it, and makes
// its indexes anew when it first opens it for writing, after which the shell can.
TEST_F(OldFilesTest, OpenedForWritingTheyGetIndexesEveryProgramCanUse)
{
    makeOldCatalogue(path, 40);
    const ShellRun check = runSqliteShell(path, QStringLiteral("PRAGMA integrity_check;"));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.error.contains(QStringLiteral("no such collation sequence: KV")))
        << check.error.toStdString();
    const QByteArray before = readFile(path);
    expectOrders(path, catalogueOrders, QStringLiteral("Name")); // read only
    EXPECT_EQ(readFile(path), before);
    {
        Table table;
        table.setTableName(path);
        table.open();
        appendNamed(table, QStringLiteral("Ärger"), 2, QStringLiteral("öl"), QStringLiteral("ÖL"));
        table.setIndexName(QStringLiteral("KategorieIndex"));
        table.findNearest({QStringLiteral("öl"), QStringLiteral("ARG")});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Ärger"));
    }
    EXPECT_FALSE(sortsThroughCollations(path));
    expectShellChecksAndCounts(path, 41);
    expectOrders(path, catalogueOrders, QStringLiteral("Name"));
    Table table;
    table.setTableName(path);
    table.open();
    EXPECT_EQ(table.indexDefs().size(), 4);
    EXPECT_TRUE(table.hasIndex(QStringLiteral("LabelIndex")));
}

// Only looked at, an old catalogue keeps its indexes, and the jump box on two fields takes a category
// as stored only where one equals the typed one without regard to case; else the search goes on from the
// typed text itself, to the first record of the next category.
TEST_F(OldFilesTest, ReadAsTheyAreTheJumpBoxFindsTheNearestKey)
{
    makeOldCatalogue(path, 64);
    Table table;
    table.setTableName(path);
    table.setReadOnly(true);
    table.setIndexName(QStringLiteral("KategorieIndex"));
    table.open();
    const struct {
        const char *category, *name, *lands;
    } cases[] = {
        {"strasse", "Z", "Zebra 30"}, // in "STRASSE"
        {"Tiger", "Z", "Äpfel 56"},   // the first in "über"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        table.findNearest({QString::fromUtf8(c.category), QString::fromUtf8(c.name)});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QString::fromUtf8(c.lands));
    }
    EXPECT_TRUE(sortsThroughCollations(path));
}

// What the shell does on an upgraded file, and where the engine then shows it.
struct UpgradedKind {
    const char *file;
    void (*make)(const QString &, int);
    int records;
    const QList<IndexOrder> *orders;
    const char *field;      // the field the orders are compared by
    const char *shellOrder; // the engine's primary order for the shell
    const char *changes;    // the shell's inserts, updates and deletes
    int countAfter;
    struct Nearest {
        const char *index; // none: no more
        const char *typed;
        const char *found;
    } nearest[3];
    const char *deleted; // a value of the field that is gone
};

const UpgradedKind upgradedKinds[] = {
    {"Alt.db",
     makeOldCatalogue,
     40,
     &catalogueOrders,
     "Name",
     "ifnull(kv_sort_Name, Name) COLLATE NOCASE, Name",
     "INSERT INTO records (Name, Kategorie, DatentraegerNr, Label) VALUES ('ärger 99', 'Ämter', 3, 'ÖL');"
     "UPDATE records SET Name = 'Ölkanne', Kategorie = 'Ärmel' WHERE Name = 'Zebra 6';"
     "DELETE FROM records WHERE Name LIKE 'über%';",
     36,
     {{"", "ÄRG", "ärger 99"}, {"", "olk", "Ölkanne"}, {"KategorieIndex", "arm", "Ölkanne"}},
     "über 7"},
    {"KV32LIST.DB",
     makeOldFileList,
     60,
     &fileListOrders,
     "Dateiname",
     "ifnull(kv_sort_Verzeichnis, Verzeichnis) COLLATE NOCASE, Verzeichnis, ifnull(kv_sort_Dateiname, "
     "Dateiname) COLLATE NOCASE, Dateiname, ifnull(kv_sort_Erweiterung, Erweiterung) COLLATE NOCASE, "
     "Erweiterung, Groesse, ifnull(kv_sort_Label, Label) COLLATE NOCASE, Label, ifnull(kv_sort_VolID, VolID) "
     "COLLATE NOCASE, VolID",
     "INSERT INTO records (Verzeichnis, Dateiname, Erweiterung, Groesse, Label, VolID) VALUES "
     "('C:\\Bücher\\', 'Ölkanne.txt', 'txt', 3, 'CD2', 'FFFF0000');"
     "UPDATE records SET Dateiname = 'Ärmel.txt' WHERE Dateiname = 'Zebra0.txt';"
     "DELETE FROM records WHERE Dateiname LIKE 'über%';",
     57,
     {{"DateinameIndex", "ÖLK", "Ölkanne.txt"}, {"DateinameIndex", "arm", "Ärmel.txt"}, {}},
     "über1.TXT"},
};

class UpgradedFileTest : public IsolatedTest, public ::testing::WithParamInterface<UpgradedKind> {
protected:
    QString path = env.workDir() + QString::fromLatin1(GetParam().file);
    QString field = QString::fromLatin1(GetParam().field);

    void expectShellSortsAsTheEngine()
    {
        EXPECT_EQ(shellMust(path, QStringLiteral("SELECT %1 FROM records ORDER BY %2;")
                                      .arg(field, QString::fromLatin1(GetParam().shellOrder)))
                      .split(u'\n'),
                  inIndexOrder(path, QString(), field));
    }
};

// Upgraded by its first opening for writing, an old catalogue or file list is used by the shell as a new
// one is: counted, checked, sorted and changed; the engine then shows the shell's rows in their places in
// every order, finds them by their beginnings and leaves the deleted ones out.
TEST_P(UpgradedFileTest, TheShellUsesItAndTheEngineShowsItsChanges)
{
    const UpgradedKind &kind = GetParam();
    kind.make(path, kind.records);
    {
        Table table;
        table.setTableName(path);
        table.open();
    }
    EXPECT_FALSE(sortsThroughCollations(path));
    expectShellChecksAndCounts(path, kind.records);
    expectShellSortsAsTheEngine();
    shellMust(path, QString::fromUtf8(kind.changes));
    expectShellChecksAndCounts(path, kind.countAfter);
    {
        Table table;
        table.setTableName(path);
        table.open(); // writes the sort texts the shell left to it
        for (const UpgradedKind::Nearest &nearest : kind.nearest) {
            if (nearest.index == nullptr)
                break;
            SCOPED_TRACE(nearest.typed);
            table.setIndexName(QString::fromLatin1(nearest.index));
            table.findNearest({QString::fromUtf8(nearest.typed)});
            EXPECT_EQ(table.fieldByName(field).asString(), QString::fromUtf8(nearest.found));
        }
        EXPECT_FALSE(table.locate(QStringList{field}, {QString::fromUtf8(kind.deleted)}));
    }
    expectOrders(path, *kind.orders, field);
    expectShellChecksAndCounts(path, kind.countAfter);
    EXPECT_EQ(shellMust(path, QStringLiteral("SELECT count(*) FROM kv_marked;")), QStringLiteral("0"));
    expectShellSortsAsTheEngine();
}

INSTANTIATE_TEST_SUITE_P(OldFiles, UpgradedFileTest, ::testing::ValuesIn(upgradedKinds),
                         [](const ::testing::TestParamInfo<UpgradedKind> &info) {
                             return info.index == 0 ? std::string("Catalogue") : std::string("FileList");
                         });

// Another table that has the file open would go on writing without sort texts: while one does, the old
// indexes stay and serve; a file that is refused stays byte for byte as it was.
TEST_F(OldFilesTest, LeftAsTheyAreWhileAnotherTableUsesThem)
{
    makeOldCatalogue(path, 20);
    {
        Table looking;
        looking.setTableName(path);
        looking.setReadOnly(true);
        looking.open();
        Table table;
        table.setTableName(path);
        table.open();
        EXPECT_TRUE(table.canModify());
        appendNamed(table, QStringLiteral("Ärger"), 2, QStringLiteral("öl"), QStringLiteral("ÖL"));
    }
    EXPECT_TRUE(sortsThroughCollations(path));
    expectOrders(path, catalogueOrders, QStringLiteral("Name"));
    {
        Table holding;
        holding.setTableName(path);
        holding.setReadOnly(true);
        holding.setExclusive(true);
        holding.open();
        const QByteArray before = readFile(path);
        Table refused;
        refused.setTableName(path);
        EXPECT_THROW(refused.open(), Error);
        EXPECT_EQ(readFile(path), before);
    }
    Table table;
    table.setTableName(path);
    table.open();
    table.close();
    EXPECT_FALSE(sortsThroughCollations(path));
    expectShellChecksAndCounts(path, 21);
    expectOrders(path, catalogueOrders, QStringLiteral("Name"));
}

// Media that cannot be written: a folder (a CD) or the file alone. The old file is read as it lies and left
// as it is, a catalogue and a file list alike.
TEST(OldFiles, DISABLED_ChildOnReadOnlyMediaTheyStayAsTheyAre)
{
    const struct {
        const char *name;
        void (*make)(const QString &, int);
        const QList<IndexOrder> *orders;
        const char *field;
    } kinds[] = {
        {"Alt.db", makeOldCatalogue, &catalogueOrders, "Name"},
        {"KV32LIST.DB", makeOldFileList, &fileListOrders, "Dateiname"},
    };
    for (const auto &kind : kinds) {
        for (const bool wholeFolder : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (wholeFolder ? " in a read-only folder" : " read-only"));
            TempEnvironment env;
            const QString folder = env.workDir() + QStringLiteral("cdrom/");
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QString::fromLatin1(kind.name);
            kind.make(path, 20);
            const QByteArray before = readFile(path);
            const QString locked = wholeFolder ? folder : path;
            ASSERT_TRUE(QFile::setPermissions(locked, wholeFolder ? QFile::ReadOwner | QFile::ExeOwner
                                                                  : QFile::ReadOwner));
            {
                Table table;
                table.setTableName(path);
                table.open();
                EXPECT_FALSE(table.canModify());
                EXPECT_EQ(table.recordCount(), 20);
            }
            expectOrders(path, *kind.orders, QString::fromLatin1(kind.field));
            EXPECT_EQ(readFile(path), before);
            EXPECT_TRUE(sortsThroughCollations(path));
            if (wholeFolder) { // no companion file beside it either
                EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                          QStringList({QString::fromLatin1(kind.name)}));
            }
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
}

TEST(OldFiles, OnReadOnlyMediaTheyStayAsTheyAre)
{
    runWithoutRootRights(QStringLiteral("OldFiles.DISABLED_ChildOnReadOnlyMediaTheyStayAsTheyAre"));
}

// The child side of the crash test: opens the table KV32_OLD_TABLE for writing, saying so before and after.
TEST(OldFiles, DISABLED_ChildOpens)
{
    const QString path = storedFileName::fromNative(QByteArray::fromHex(qgetenv("KV32_OLD_TABLE")));
    ASSERT_FALSE(path.isEmpty()) << "started by the crash test only";
    std::cout << "opening" << std::endl;
    Table table;
    table.setTableName(path);
    table.open();
    std::cout << "opened" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// A crash while the indexes are made anew (the child killed at ever later moments) leaves a file that
// opens with every record, in its old form or in its new one, and is made anew at the next opening.
TEST_F(OldFilesTest, ACrashWhileTheyAreMadeAnewLeavesAFileThatOpens)
{
    const QString original = env.workDir() + QStringLiteral("Vorlage.db");
    const int records = 30000;
    makeOldCatalogue(original, records);
    bool cutShort = false; // killed while the change was written
    bool done = false;
    for (int delay = 0; !done && delay < 20000; delay += 15 + delay / 4) {
        SCOPED_TRACE(delay);
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(original, path));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_OLD_TABLE"),
                           QString::fromLatin1(storedFileName::toNative(path).toHex()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=OldFiles.DISABLED_ChildOpens"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        QByteArray said;
        while (!said.contains("opening")) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
            said += child.readAllStandardOutput();
        }
        QThread::msleep(ulong(delay));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(20000));
        said += child.readAllStandardOutput();
        const qint64 log = QFileInfo(path + QStringLiteral("-wal")).size();
        const bool old = sortsThroughCollations(path);
        cutShort = cutShort || (old && log > 0);
        done = !old;
        {
            SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
            SqliteStatement check(db, QStringLiteral("PRAGMA integrity_check"));
            ASSERT_TRUE(check.step());
            EXPECT_EQ(check.column(0).toString(), QStringLiteral("ok"));
        }
        Table table;
        table.setTableName(path);
        table.setReadOnly(true);
        table.open();
        EXPECT_EQ(table.recordCount(), records);
        EXPECT_EQ(table.indexDefs().size(), 4); // none lost on the way from the old form to the new
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(cutShort) << "no kill came while the indexes were made anew";
    {
        Table table;
        table.setTableName(path);
        table.open();
    }
    expectShellChecksAndCounts(path, records);
}

} // namespace
} // namespace kv::test
