#include "tests/cataloguer/support/SavingFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <iostream>
#include <string>

namespace kv::test {
namespace {

// The child side (disabled in ordinary runs): the catalogue KV32_IMPORT_TABLE open in the main window and
// imported into itself (Datei › Import); "ready" on stdout, then, after a line on stdin, five records
// posted and "posted"; then it waits to be killed.
TEST(ImportChild, DISABLED_Run)
{
    const QString path = qEnvironmentVariable("KV32_IMPORT_TABLE");
    ASSERT_FALSE(path.isEmpty()) << "started by the process tests only";
    ScriptedDialogs dialogs;
    TKelvarimondex32Main main;
    main.KV32.setTableName(path);
    main.KV32.open();
    main.state().setCatalogueOpen(true);
    dialogs.answerFileDialog(path);
    dialogs.expectExactBox(MessageBoxKind::Notice,
                           QStringLiteral("Die Datei PROGRAMME.DB wurde der Datenbank hinzugefügt!"),
                           MessageBoxButton::Ok);
    main.ImportDBClick();
    ASSERT_EQ(main.KV32.recordCount(), 3);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    postRecords(main.KV32, {QStringLiteral("Nach1"), QStringLiteral("Nach2"), QStringLiteral("Nach3"),
                            QStringLiteral("Nach4"), QStringLiteral("Nach5")});
    std::cout << "posted" << std::endl;
    std::getline(std::cin, line);
}

class ImportProcess : public IsolatedTest {
protected:
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    void waitFor(const QByteArray &text)
    {
        QByteArray seen;
        while (!(seen += child.readAllStandardOutput()).contains(text)) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        }
    }
    QProcess child;
};

// The open catalogue imported into itself, then the sqlite3 shell opening and closing the file: the
// shell must not take itself for the file's last user (and remove the log of its commits), so the
// records posted afterwards survive a kill of the program.
TEST_F(ImportProcess, RecordsPostedAfterASelfImportSurviveAKill)
{
    const QString path = env.workDir() + QStringLiteral("Programme.db");
    createCatalogue(path, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV32_IMPORT_TABLE"), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ImportChild.DISABLED_Run"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_NO_FATAL_FAILURE(waitFor("ready"));

    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    ASSERT_TRUE(shell.waitForFinished(20000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));

    child.write("\n");
    ASSERT_NO_FATAL_FAILURE(waitFor("posted"));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(namesIn(path),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                           QStringLiteral("Nach1"), QStringLiteral("Nach2"), QStringLiteral("Nach3"),
                           QStringLiteral("Nach4"), QStringLiteral("Nach5")}));
}

} // namespace
} // namespace kv::test
