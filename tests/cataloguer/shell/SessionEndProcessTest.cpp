// kv32 itself under a window manager (openbox), worked as a user works it, when the session ends under it
// while it waits for an answer: it ends as it does when nothing waits, keeping what a session's end keeps.
#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/Patience.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QProcess>

#include <csignal>
#include <ostream>

#include <gtest/gtest.h>

namespace {

const QString MainTitle = QStringLiteral("[Spiele.db]");
const QString EditorTitle = QStringLiteral("Programmdaten editieren");
const QString SavePromptTitle = QStringLiteral("Daten sichern?");

class SessionEndProcess : public kv::test::IsolatedTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(display.startWindowManager()) << "openbox did not start";
        kv::test::createCatalogue(catalogue, {QStringLiteral("Doom"), QStringLiteral("Quake")});
        kv::Registry registry;
        ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
        registry.writeString(QStringLiteral("FileToLoad"), catalogue);
    }
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }
    // kv32 on the display with the catalogue open; false when it did not come up.
    bool start(QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        return display.start(kv32, QStringLiteral(KV32_BIN_DIR "/kv32"),
                             env.workDir() + QStringLiteral("run"), channels) &&
               !windowOf(MainTitle).isEmpty();
    }
    // The window of kv32 whose title holds titlePart, once it is on screen; empty when it never came.
    QString windowOf(const QString &titlePart) const
    {
        return display.windowOf(kv32.processId(), titlePart, patience.left());
    }
    // Types the keys into that window once it is on screen; false when it never came.
    bool keysTo(const QString &titlePart, const QStringList &keys) const
    {
        const QString window = windowOf(titlePart);
        if (!window.isEmpty())
            display.keysTo(window, keys);
        return !window.isEmpty();
    }
    // Ends kv32 by the signal and tells whether it ended by itself.
    bool endsOn(int signal)
    {
        ::kill(pid_t(kv32.processId()), signal);
        return kv32.waitForFinished(patience.left());
    }

    const kv::test::Patience patience;
    kv::test::VirtualDisplay display;
    QProcess kv32;
    const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
};

enum class Waiting { Question, ExitPrompt, ImportPrompt };

struct PromptCase {
    const char *title;
    Waiting waiting;
    int signal;
};

std::ostream &operator<<(std::ostream &out, const PromptCase &c)
{
    return out << c.title;
}

class SessionEndAtAPrompt : public SessionEndProcess, public ::testing::WithParamInterface<PromptCase> {};

// A record being entered in the record editor, then "&Beenden..." (Alt+F4) or the KV import, and the
// session ends while a box of theirs waits: the record is written, the catalogue file is whole, and the
// program ends as the session's end ends it.
TEST_P(SessionEndAtAPrompt, KeepsTheRecordBeingEntered)
{
    const PromptCase &c = GetParam();
    ASSERT_TRUE(start()) << "kv32 did not open the catalogue";
    ASSERT_TRUE(keysTo(MainTitle, {QStringLiteral("F5")}));
    const QString editor = windowOf(EditorTitle);
    ASSERT_FALSE(editor.isEmpty()) << "the record editor did not come up";
    // "+" is the fifth of the navigator's ten buttons, which share the top row of the editor evenly.
    display.clickAt(editor, display.widthOf(editor) * 9 / 20, 20);
    display.typeTo(editor, QStringLiteral("Neuling"));

    if (c.waiting == Waiting::ImportPrompt) {
        ASSERT_TRUE(keysTo(MainTitle, {QStringLiteral("ctrl+o")}));
    } else {
        ASSERT_TRUE(keysTo(MainTitle, {QStringLiteral("alt+F4")}));
        ASSERT_FALSE(windowOf(QStringLiteral("Bestätigen")).isEmpty()) << "no question";
        if (c.waiting == Waiting::ExitPrompt) {
            ASSERT_TRUE(keysTo(QStringLiteral("Bestätigen"), {QStringLiteral("Return")}));
        }
    }
    if (c.waiting != Waiting::Question) {
        ASSERT_FALSE(windowOf(SavePromptTitle).isEmpty()) << "no save prompt";
    }

    ASSERT_TRUE(endsOn(c.signal)) << "kv32 did not end";
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kv32.exitCode(), 0);
    const kv::test::ShellRun check = kv::test::runSqliteShell(
        catalogue, QStringLiteral("SELECT Name FROM records ORDER BY Name; PRAGMA integrity_check;"));
    EXPECT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(check.output.toStdString(), "Doom\nNeuling\nQuake\nok");
}

const PromptCase PromptCases[] = {
    {"QuestionSIGTERM", Waiting::Question, SIGTERM},
    {"QuestionSIGHUP", Waiting::Question, SIGHUP},
    {"ExitPromptSIGTERM", Waiting::ExitPrompt, SIGTERM},
    {"ExitPromptSIGHUP", Waiting::ExitPrompt, SIGHUP},
    {"ImportPromptSIGTERM", Waiting::ImportPrompt, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(Boxes, SessionEndAtAPrompt, ::testing::ValuesIn(PromptCases),
                         [](const auto &info) { return std::string(info.param.title); });

// The sqlite3 shell holds the undo table in a transaction when the session ends, so the undo table cannot
// go at the end: no box waits for an answer nobody gives. What it would say goes to standard error and the
// log, kv32 ends by itself, and the shell's transaction is left whole.
TEST_F(SessionEndProcess, NoBoxHoldsTheEndBack)
{
    const QString undo = env.programDir() + QStringLiteral("Undo.db");
    ASSERT_TRUE(start(QProcess::SeparateChannels)) << "kv32 did not open the catalogue";
    kv::test::SqliteShell other(undo);
    EXPECT_EQ(other.run(QStringLiteral("BEGIN EXCLUSIVE; CREATE TABLE Notiz(Text); SELECT 'gehalten';")),
              "gehalten\n");

    ASSERT_TRUE(endsOn(SIGTERM)) << "kv32 waits for an answer";
    EXPECT_EQ(kv32.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kv32.exitCode(), 0);
    const QString says = QStringLiteral("Die Tabelle wird bereits verwendet. Tabelle: ") + undo;
    const QString said = QString::fromUtf8(kv32.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("kv32: ") + says)) << said.toStdString();
    const QString log = QString::fromUtf8(kv::test::readFile(env.programDir() + QStringLiteral("kv32.log")));
    EXPECT_TRUE(log.contains(QLatin1Char(' ') + says + QStringLiteral("\r\n"))) << log.toStdString();
    EXPECT_EQ(other.finish(QStringLiteral("COMMIT;")).toStdString(), "");
    const kv::test::ShellRun tables = kv::test::runSqliteShell(
        undo, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Notiz';"));
    EXPECT_EQ(tables.output.toStdString(), "Notiz") << tables.error.toStdString();
}

} // namespace
