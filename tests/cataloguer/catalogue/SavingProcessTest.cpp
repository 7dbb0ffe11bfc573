/*
 * Runs each save command in a second copy of this test program and kills that copy with SIGKILL
 * the moment the save has returned, then checks that the files on disk survived. KillAfterSave
 * starts the same executable, restricted to SavingChild.DISABLED_Run, and passes the action and
 * paths through KV32_SAVING_* environment variables. The child fills the catalogue, leaves one
 * record pending, runs the command, prints "ready" and blocks. Once the parent sees "ready" on
 * stdout, it kills the child and reads the catalogue, the backup copy and the save-as target. Each
 * KillCase states which of these copies must exist.
 */
#include "tests/cataloguer/support/SavingFixture.h"

#include "cataloguer/settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <iostream>
#include <ostream>
#include <string>

namespace kv::test {
namespace {

// The three records the child posts plus its pending Delta, in name order; every save in the child
// has to get all four onto disk.
const QStringList WithPending = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                                 QStringLiteral("Gamma")};

// The child side (disabled in ordinary runs): this test program started again with KV32_SAVING_CHILD
// naming the save to run on the catalogue KV32_SAVING_TABLE (save as: into KV32_SAVING_TARGET). It
// reports "ready" on stdout right after the save and then waits to be killed.
TEST(SavingChild, DISABLED_Run)
{
    // An empty action means the test was started directly rather than by the parent, and the
    // assertion stops it there.
    const QString action = qEnvironmentVariable("KV32_SAVING_CHILD");
    ASSERT_FALSE(action.isEmpty()) << "started by the process tests only";
    ScriptedDialogs dialogs;
    TKelvarimondex32Main main;
    main.KV32.setTableName(qEnvironmentVariable("KV32_SAVING_TABLE"));
    main.KV32.open();
    // Save commands act only on an open catalogue, so the flag is set by hand after opening the
    // table directly.
    main.state().setCatalogueOpen(true);
    postRecords(main.KV32, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    // Delta is left in insert state without a post, so the save itself must write it before the
    // kill.
    main.KV32.append();
    main.KV32.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Delta"));
    main.state().setCatalogueSaved(false);
    // Backups are on for every action except "save", which matches the backup column of the cases.
    Backup = action != QLatin1String("save");
    if (action == QLatin1String("autosave")) {
        AutoSave = true;
        main.AutoSaving();
    } else if (action == QLatin1String("saveas")) {
        // The scripted dialog answers the save-as file dialog with the target path from the
        // parent.
        dialogs.answerFileDialog(qEnvironmentVariable("KV32_SAVING_TARGET"));
        main.SaveAsItemClick();
    } else {
        main.SaveItemClick();
    }
    ASSERT_TRUE(main.state().CatalogueSaved());
    // std::endl flushes, so "ready" reaches the parent's pipe before the child blocks.
    std::cout << "ready" << std::endl;
    std::string line;
    // The parent never writes to stdin, so this waits until the kill.
    std::getline(std::cin, line);
}

// action names the command the child runs; backup and copy say whether Backup/Programme.db and the
// save-as target must exist afterwards.
struct KillCase {
    const char *action;
    bool backup;
    bool copy;
};

std::ostream &operator<<(std::ostream &out, const KillCase &c)
{
    return out << c.action;
}

class KillAfterSave : public IsolatedTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // Kills a child left running when an assertion returned early, and waits up to 5 s so no
    // process outlives the test.
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    QProcess child;
};

// Whatever the save did (post only, close and reopen, copies), a kill right after it leaves the
// catalogue and its copies openable with every record.
TEST_P(KillAfterSave, LeavesAnOpenableCatalogueWithEveryPostedRecord)
{
    const QString path = env.workDir() + QStringLiteral("Programme.db");
    const QString target = env.workDir() + QStringLiteral("Kopie.db");
    // The catalogue starts empty; every record in it afterwards comes from the child.
    createCatalogue(path, {});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV32_SAVING_CHILD"), QString::fromUtf8(GetParam().action));
    environment.insert(QStringLiteral("KV32_SAVING_TABLE"), path);
    environment.insert(QStringLiteral("KV32_SAVING_TARGET"), target);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SavingChild.DISABLED_Run"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Each waitForReadyRead waits up to 30 s for more output; on a timeout the failure shows the
    // child's stderr.
    while (!child.readAllStandardOutput().contains("ready")) {
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    // CrashExit shows the child was ended by the signal and did not finish on its own.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(namesIn(path), WithPending);
    // The backup lands in the program folder's Backup subfolder under the catalogue's file name.
    const QString backup = env.programDir() + QStringLiteral("Backup/Programme.db");
    EXPECT_EQ(QFileInfo::exists(backup), GetParam().backup);
    if (GetParam().backup) {
        EXPECT_EQ(namesIn(backup), WithPending);
    }
    EXPECT_EQ(QFileInfo::exists(target), GetParam().copy);
    if (GetParam().copy) {
        EXPECT_EQ(namesIn(target), WithPending);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, KillAfterSave,
                         ::testing::Values(KillCase{"save", false, false}, KillCase{"backup", true, false},
                                           KillCase{"autosave", true, false}, KillCase{"saveas", true, true}),
                         [](const auto &info) { return std::string(info.param.action); });

} // namespace
} // namespace kv::test
