#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "platform/StoredFileName.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace kv::test {
namespace {

// The child side (disabled in ordinary runs): this test program started again with KV32_ENGINE_CHILD naming
// what to do with the table KV32_ENGINE_TABLE. It reports on stdout and then waits to be killed or for stdin
// to close.
TEST(EngineChild, DISABLED_Run)
{
    const QString action = qEnvironmentVariable("KV32_ENGINE_CHILD");
    ASSERT_FALSE(action.isEmpty()) << "started by the process tests only";
    const QString path = storedFileName::fromNative(QByteArray::fromHex(qgetenv("KV32_ENGINE_TABLE")));
    Table table;
    table.setTableName(path);
    table.setExclusive(action == QLatin1String("exclusive"));
    table.open();
    if (action == QLatin1String("post")) {
        appendCatalogue(table, QStringLiteral("überlebt"), 7);
        table.append(); // a pending record that was never posted
        table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("verloren"));
    }
    if (action == QLatin1String("shared-peek")) {
        // Something else in the program opens the file and closes it again, as a file dialog or a size
        // check does: closing that descriptor drops every per-process lock the program holds on the file.
        const int fd = ::open(storedFileName::toNative(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    if (action == QLatin1String("self-import")) {
        // The open catalogue imported into itself: a second table on the same file, opened and closed.
        Table import;
        import.setTableName(path);
        import.open();
        ASSERT_EQ(import.recordCount(), 0);
    }
    std::cout << "ready" << std::endl;
    if (action == QLatin1String("self-import")) {
        std::string line;
        std::getline(std::cin, line);
        for (int i = 0; i < 5; ++i)
            appendCatalogue(table, QStringLiteral("Nachher %1").arg(i), i);
        std::cout << "posted" << std::endl;
    }
    if (action == QLatin1String("batch")) {
        // A long run of appends that reports each committed group, until it is killed.
        table.beginBatch(100);
        qint64 reported = 0;
        for (int i = 0; i < 10000000; ++i) {
            appendCatalogue(table, QStringLiteral("R%1").arg(i, 8, 10, QChar(u'0')), i % 30000);
            if (table.committedInBatch() != reported) {
                reported = table.committedInBatch();
                std::cout << "committed " << reported << std::endl;
            }
        }
    }
    std::string line;
    std::getline(std::cin, line);
}

class ProcessTest : public IsolatedTest {
protected:
    QString path = env.workDir() + QStringLiteral("KATALOG.db");
    QProcess child;

    void SetUp() override { createTable(path, catalogueFields(), QStringLiteral("Name")); }
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    void waitForOutput(const QByteArray &text)
    {
        QByteArray seen;
        while (!(seen += child.readAllStandardOutput()).contains(text)) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
        }
    }
    void startChild(const QString &action)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_ENGINE_CHILD"), action);
        environment.insert(QStringLiteral("KV32_ENGINE_TABLE"),
                           QString::fromLatin1(storedFileName::toNative(path).toHex()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=EngineChild.DISABLED_Run"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(10000));
        while (!child.readAllStandardOutput().contains("ready")) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
        }
    }
};

TEST_F(ProcessTest, ExclusiveOpenIsRefusedAcrossProcesses)
{
    startChild(QStringLiteral("exclusive"));
    Table table;
    table.setTableName(path);
    try {
        table.open();
        FAIL() << "opened a table held exclusively by another process";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Tabelle wird bereits verwendet.")));
    }
    EXPECT_THROW(table.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label;Name")), Error);
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(20000));
    table.open();
    EXPECT_TRUE(table.active());
}

TEST_F(ProcessTest, SharedOpenElsewhereRefusesExclusiveUse)
{
    startChild(QStringLiteral("shared"));
    Table shared;
    shared.setTableName(path);
    shared.open(); // shared beside shared
    shared.close();
    Table table;
    table.setTableName(path);
    table.setExclusive(true);
    EXPECT_THROW(table.open(), Error);
    EXPECT_THROW(Table::deleteTableFile(path), Error);
}

// The table held shared by another program stays held when that program opens and closes the file
// through a second descriptor: the use is not a per-process lock that such a close drops.
TEST_F(ProcessTest, SharedUseSurvivesASecondDescriptorClosedElsewhere)
{
    startChild(QStringLiteral("shared-peek"));
    Table table;
    table.setTableName(path);
    table.setExclusive(true);
    EXPECT_THROW(table.open(), Error);
    EXPECT_FALSE(table.active());
}

// Another table on the file in the same process, then another program (the sqlite3 shell) opening and
// closing it: the table's locks are still held, so that program does not take itself for the file's last
// user and remove the log of commits; records posted afterwards survive a kill.
TEST_F(ProcessTest, PostsAfterASelfImportAndAnotherProgramSurviveAKill)
{
    startChild(QStringLiteral("self-import"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    ASSERT_TRUE(shell.waitForFinished(20000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    child.write("post\n");
    ASSERT_NO_FATAL_FAILURE(waitForOutput("posted"));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    Table table;
    table.setTableName(path);
    table.open();
    EXPECT_EQ(table.recordCount(), 5);
}

// File names as the file system holds them: bytes that are no UTF-8, and names as long as it allows
// (the companion files of such a table could not be named after it).
struct FileName {
    const char *label;
    QByteArray bytes;
};
const FileName fileNames[] = {
    {"plain", "KATALOG.db"},
    {"notUtf8", "Kat\xe4log-\xff.db"},
    {"longest", QByteArray(252, 'L') + ".db"},
};

class NamedProcessTest : public ProcessTest, public ::testing::WithParamInterface<FileName> {
protected:
    NamedProcessTest() { path = env.workDir() + storedFileName::fromNative(GetParam().bytes); }
};

TEST_P(NamedProcessTest, PostedRecordSurvivesKill)
{
    startChild(QStringLiteral("post"));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    Table table;
    table.setTableName(path);
    table.open();
    EXPECT_EQ(namesInOrder(table), QStringList({QStringLiteral("überlebt")}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("DatentraegerNr")).asInteger(), 7);
}

INSTANTIATE_TEST_SUITE_P(Names, NamedProcessTest, ::testing::ValuesIn(fileNames),
                         [](const auto &info) { return std::string(info.param.label); });

// Every record of a committed group is there after a kill in the middle of a batch, and the table opens.
TEST_F(ProcessTest, KillDuringABatchKeepsEveryCommittedRecord)
{
    startChild(QStringLiteral("batch"));
    qint64 reported = 0;
    QByteArray pending;
    while (reported < 3000) {
        ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
        pending += child.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        for (const QByteArray &line : pending.left(end).split('\n')) {
            if (line.startsWith("committed "))
                reported = std::max(reported, line.mid(10).toLongLong());
        }
        pending = pending.mid(end + 1);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    Table table;
    table.setTableName(path);
    table.open();
    const QStringList names = namesInOrder(table);
    ASSERT_GE(names.size(), reported);
    ASSERT_LT(names.size(), 10000000);
    // What is there is the run's beginning without gaps: whole groups only.
    EXPECT_EQ(names.size() % 100, 0);
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_EQ(names[i], QStringLiteral("R%1").arg(i, 8, 10, QChar(u'0')));
    }
    table.last();
    EXPECT_EQ(table.fieldByName(QStringLiteral("DatentraegerNr")).asInteger(), (names.size() - 1) % 30000);
}

} // namespace
} // namespace kv::test
