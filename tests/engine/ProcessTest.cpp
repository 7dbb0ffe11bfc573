#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace kv::test {
namespace {

// The child side (disabled in ordinary runs): this test program started again with KV32_ENGINE_CHILD naming
// what to do with the table KV32_ENGINE_TABLE. It reports on stdout and then waits to be killed or for stdin
// to close.
TEST(EngineChild, DISABLED_Run)
{
    const QString action = qEnvironmentVariable("KV32_ENGINE_CHILD");
    ASSERT_FALSE(action.isEmpty()) << "started by the process tests only";
    Table table;
    table.setTableName(qEnvironmentVariable("KV32_ENGINE_TABLE"));
    table.setExclusive(action == QLatin1String("exclusive"));
    table.open();
    if (action == QLatin1String("post")) {
        appendCatalogue(table, QStringLiteral("überlebt"), 7);
        table.append(); // a pending record that was never posted
        table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("verloren"));
    }
    std::cout << "ready" << std::endl;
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
    void startChild(const QString &action)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_ENGINE_CHILD"), action);
        environment.insert(QStringLiteral("KV32_ENGINE_TABLE"), path);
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

TEST_F(ProcessTest, PostedRecordSurvivesKill)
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
