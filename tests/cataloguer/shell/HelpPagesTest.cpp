/*
 * Checks the main window's help commands: each menu item, the help tool-bar button and F1 must
 * hand one absolute page path below the program folder to the desktop opener. A missing page must
 * open nothing and show no box. Opening a page must return while the opener process is still
 * running. The parameterised tests take their cases from HelpCases; the fixture's RecordingOpener
 * collects the open requests and ScriptedDialogs collects the message boxes shown. The last test
 * instead runs a real shell script as the opener through an environment variable.
 */
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/SpeedItem.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One help command: title names the generated test, open performs the command on a window, and
// page is the expected path relative to the program folder.
struct HelpCase {
    const char *title;
    std::function<void(TKelvarimondex32Main &)> open;
    const char *page;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; only the
// title is printed because the function member has no readable form.
void PrintTo(const HelpCase &help, std::ostream *out)
{
    *out << help.title;
}

void trigger(TKelvarimondex32Main &main, const char *item)
{
    // Looks the action up by object name among all of the window's children and triggers it as a
    // menu click would.
    main.findChild<QAction *>(QLatin1String(item))->trigger();
}

const HelpCase HelpCases[] = {
    {"HHilfe1", [](auto &main) { trigger(main, "HHilfe1"); }, "hilfe/index.html"},
    {"HilfeBtn", [](auto &main) { QTest::mouseClick(main.HilfeBtn, Qt::LeftButton); }, "hilfe/index.html"},
    {"F1", [](auto &main) { QTest::keyClick(&main, Qt::Key_F1); }, "hilfe/index.html"},
    {"Deinstallation1", [](auto &main) { trigger(main, "Deinstallation1"); }, "hilfe/h_deinstallation.html"},
    {"Haftung1", [](auto &main) { trigger(main, "Haftung1"); }, "hilfe/h_haftung.html"},
    {"Lizenzbestimmungen1", [](auto &main) { trigger(main, "Lizenzbestimmungen1"); }, "hilfe/h_lizenz.html"},
    {"Problembehebung1", [](auto &main) { trigger(main, "Problembehebung1"); }, "hilfe/h_faq.html"},
    {"Systemvoraussetzungen1", [](auto &main) { trigger(main, "Systemvoraussetzungen1"); },
     "hilfe/h_hard.html"},
    {"UmgangmitlterenVersionen1", [](auto &main) { trigger(main, "UmgangmitlterenVersionen1"); },
     "hilfe/h_old_version.html"},
    {"berdenAutor1", [](auto &main) { trigger(main, "berdenAutor1"); }, "hilfe/h_autor.html"},
};

// Each help command hands its page below the program folder to the desktop's opener.
class HelpPages : public kv::test::IsolatedTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    // Members are built after the base classes, so env from IsolatedTest already exists when the
    // opener is given its work folder.
    kv::test::RecordingOpener opener{env.workDir()};
    kv::test::ScriptedDialogs dialogs;
};

TEST_P(HelpPages, OpenTheirPage)
{
    // Plain concatenation, so programDir() must already end with a separator, e.g. ".../prog/" +
    // "hilfe/index.html".
    const QString page = env.programDir() + QLatin1String(GetParam().page);
    QFile file(page);
    // The page's folder is created first so the empty file can be written; the page only has to
    // exist, its content is never read.
    ASSERT_TRUE(QFileInfo(page).dir().mkpath(QStringLiteral(".")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TKelvarimondex32Main main;
    main.show();
    GetParam().open(main);
    EXPECT_EQ(opener.opened(1), QStringList{page});
}

// A missing page opens nothing and says nothing (an unexpected box would fail the test).
TEST_P(HelpPages, MissingPageIsNotReported)
{
    // No page file is written in this test, so every command finds its page missing.
    TKelvarimondex32Main main;
    main.show();
    GetParam().open(main);
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// The window does not stop while the desktop starts its browser: the command returns with the opener
// still running (it runs here until the test lets it end), long before the two seconds a waiting open
// gives it.
TEST(HelpPageOpener, TheCommandReturnsWhileTheOpenerStillRuns)
{
    kv::test::TempEnvironment env;
    // The variable is saved so it can be restored at the end for the other tests in the same
    // process.
    const QByteArray saved = qgetenv("KV32_SHELL_OPENER");
    const QString release = env.workDir() + QStringLiteral("weiter");
    const QString ended = env.workDir() + QStringLiteral("fertig");
    // The script polls every 0.05 s for the release file and touches the end file only after it
    // appears, so it keeps running until the test writes "weiter".
    const QString opener =
        env.writeFile(QStringLiteral("opener.sh"), "#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(release) +
                                                       "' ]; do sleep 0.05; done\ntouch '" +
                                                       QFile::encodeName(ended) + "'\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
    qputenv("KV32_SHELL_OPENER", QFile::encodeName(opener));
    QDir().mkpath(env.programDir() + QStringLiteral("hilfe"));
    QFile page(env.programDir() + QStringLiteral("hilfe/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // OpenHelpPage resolves the relative page against the global ProgramDir, so that global must
    // point at the test's program folder.
    ProgramDir = env.programDir();

    QElapsedTimer took;
    took.start();
    OpenHelpPage(QStringLiteral("hilfe/index.html"));
    EXPECT_LT(took.elapsed(), 2000);
    // The end file still being absent shows the script had not finished when the call returned.
    EXPECT_FALSE(QFileInfo::exists(ended));

    // Writing the release file lets the script finish; within one poll it creates the end file.
    env.writeFile(QStringLiteral("weiter"), {});
    QElapsedTimer waited;
    waited.start();
    // Polls in 20 ms steps for at most 20 s so a hung script fails the test instead of blocking
    // it.
    while (!QFileInfo::exists(ended) && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(ended));
    if (saved.isNull())
        qunsetenv("KV32_SHELL_OPENER");
    else
        qputenv("KV32_SHELL_OPENER", saved);
}

// Each instance is named after its title, e.g. Commands/HelpPages.OpenTheirPage/F1.
INSTANTIATE_TEST_SUITE_P(Commands, HelpPages, ::testing::ValuesIn(HelpCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
