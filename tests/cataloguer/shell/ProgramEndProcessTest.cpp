// kv32 itself, worked as a user works it: however it ends, it leaves the tables it used closed, with
// no companion files (-wal, -shm) of SQLite beside them.
#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/Patience.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

const QString MainTitle = QStringLiteral("[Spiele.db]");

// The companion files SQLite left beside these table files, one a line.
std::string companionsOf(const QStringList &tables)
{
    QStringList left;
    for (const QString &table : tables) {
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            if (QFile::exists(table + QLatin1String(suffix)))
                left.append(table + QLatin1String(suffix));
        }
    }
    return left.join(u'\n').toStdString();
}

class ProgramEndProcess : public kv::test::IsolatedTest {
protected:
    void SetUp() override
    {
        const QString runtime = env.workDir() + QStringLiteral("run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        kv32.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }
    // A command-line scan of a folder makes the file list; then a catalogue that the user's statement
    // reads beside it. Both opened again at the next start.
    void scanAndMakeACatalogue()
    {
        const QString medium = env.workDir() + QStringLiteral("CD1/");
        ASSERT_TRUE(QDir().mkpath(medium + QStringLiteral("SPIELE")));
        QFile readme(medium + QStringLiteral("SPIELE/LIESMICH.TXT"));
        ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
        readme.write("Spiele\r\n");
        readme.close();

        QProcessEnvironment offscreen = environment;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        kv32.setProcessEnvironment(offscreen);
        kv32.start(QStringLiteral(KV32_BIN_DIR "/kv32"),
                   {QStringLiteral("DIR"), medium, QStringLiteral("CLOSE")});
        ASSERT_TRUE(kv32.waitForFinished(patience.left())) << "the scan did not end";
        ASSERT_EQ(kv32.exitCode(), 0);
        ASSERT_TRUE(QFile::exists(fileList));
        EXPECT_EQ(companionsOf({fileList, scanCatalogue}), "");

        kv::test::createCatalogue(catalogue, {QStringLiteral("Doom"), QStringLiteral("Quake")});
        kv::Registry registry;
        ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
        registry.writeString(QStringLiteral("FileToLoad"), catalogue);
        registry.writeString(QStringLiteral("UserSQL"),
                             QStringLiteral("SELECT k.Name, f.Dateiname FROM %1 k, kv32list f"));
    }
    // kv32 on the display with the file list shown in the file search and read by the user's statement
    // beside the catalogue; its process id, 0 when a window did not come.
    qint64 startWithEveryTableOpen(const kv::test::VirtualDisplay &display)
    {
        QProcessEnvironment onDisplay = environment;
        onDisplay.insert(QStringLiteral("DISPLAY"), display.name());
        onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        kv32.setProcessEnvironment(onDisplay);
        kv32.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {});
        if (!kv32.waitForStarted(patience.left()))
            return 0;
        const qint64 pid = kv32.processId();
        const struct {
            QString key;
            QString opens;
        } steps[] = {{QStringLiteral("ctrl+d"), QStringLiteral("Datei suchen")},
                     {QStringLiteral("F9"), QStringLiteral("Datenbank Übersicht")}};
        for (const auto &step : steps) {
            const QString main = display.windowOf(pid, MainTitle, patience.left());
            if (main.isEmpty()) {
                ADD_FAILURE() << "kv32 did not open the catalogue";
                return 0;
            }
            display.keysTo(main, {step.key});
            if (display.windowOf(pid, step.opens, patience.left()).isEmpty()) {
                ADD_FAILURE() << step.key.toStdString() << " did not open " << step.opens.toStdString();
                return 0;
            }
        }
        return pid;
    }

    const kv::test::Patience patience;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess kv32;
    const QString fileList = env.dataDir() + QStringLiteral("KV32LIST.DB");
    const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
    const QString scanCatalogue = env.programDir() + QStringLiteral("drivescan.db");
    const QString undo = env.programDir() + QStringLiteral("Undo.db");
};

// A scan from the command line, then a session with the file list shown in the file search and read by
// the user's statement beside the catalogue, ended through "&Beenden..." (Alt+F4) and its question:
// each time the file list, the catalogues and the program's own tables are closed cleanly.
TEST_F(ProgramEndProcess, EveryTableIsClosedCleanlyAtTheEnd)
{
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    scanAndMakeACatalogue();
    ASSERT_FALSE(HasFatalFailure());
    const qint64 pid = startWithEveryTableOpen(display);
    ASSERT_NE(pid, 0);
    const QString main = display.windowOf(pid, MainTitle, patience.left());
    ASSERT_FALSE(main.isEmpty());
    display.keysTo(main, {QStringLiteral("alt+F4")});
    const QString question = display.windowOf(pid, QStringLiteral("Bestätigen"), patience.left());
    ASSERT_FALSE(question.isEmpty()) << "no question";
    display.keysTo(question, {QStringLiteral("Return")});
    ASSERT_TRUE(kv32.waitForFinished(patience.left())) << "kv32 did not end";
    EXPECT_EQ(kv32.exitCode(), 0);
    EXPECT_EQ(companionsOf({fileList, catalogue, scanCatalogue, undo}), "");
}

enum class End { Hangup, TerminateAndHangup, DisplayGone };

struct EndCase {
    const char *title;
    End end;
};

std::ostream &operator<<(std::ostream &out, const EndCase &c)
{
    return out << c.title;
}

class ProgramEndAtSessionEnd : public ProgramEndProcess, public ::testing::WithParamInterface<EndCase> {};

// The session ends under the running program: a closed terminal sends SIGHUP, a logout SIGTERM and
// SIGHUP at once, and the display goes away (the toolkit then ends the process itself). The tables are
// closed cleanly all the same.
TEST_P(ProgramEndAtSessionEnd, TablesAreClosedCleanlyWhenTheSessionEnds)
{
    const End end = GetParam().end;
    scanAndMakeACatalogue();
    ASSERT_FALSE(HasFatalFailure());
    std::optional<kv::test::VirtualDisplay> display(std::in_place);
    ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start";
    const qint64 pid = startWithEveryTableOpen(*display);
    ASSERT_NE(pid, 0);
    if (end == End::DisplayGone) {
        display.reset();
    } else {
        if (end == End::TerminateAndHangup)
            ::kill(pid_t(pid), SIGTERM);
        ::kill(pid_t(pid), SIGHUP);
    }
    ASSERT_TRUE(kv32.waitForFinished(patience.left())) << "kv32 did not end";
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(companionsOf({fileList, catalogue, undo}), "");
}

const EndCase EndCases[] = {
    {"SIGHUP", End::Hangup},
    {"SIGTERMAndSIGHUP", End::TerminateAndHangup},
    {"DisplayGone", End::DisplayGone},
};

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEndAtSessionEnd, ::testing::ValuesIn(EndCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
