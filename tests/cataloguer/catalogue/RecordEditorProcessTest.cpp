// kv32 itself under a window manager (openbox), worked as a user works it: closing the record editor
// hides the editor and nothing else.
#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString MainTitle = QStringLiteral("[Spiele.db]");
const QString EditorTitle = QStringLiteral("Programmdaten editieren");

struct ClosingCase {
    const char *title;
    const char *key; // pressed in the editor (xdotool's name)
};

std::ostream &operator<<(std::ostream &out, const ClosingCase &c)
{
    return out << c.title;
}

class RecordEditorProcess : public kv::test::IsolatedTest, public ::testing::WithParamInterface<ClosingCase> {
protected:
    void TearDown() override
    {
        if (kv32.state() != QProcess::NotRunning) {
            kv32.kill();
            kv32.waitForFinished(5000);
        }
    }
    QProcess kv32;
};

// However the editor is closed, the main window stays on screen as it was (never minimised with it), and
// F5 brings the editor back.
TEST_P(RecordEditorProcess, ClosingTheEditorLeavesTheMainWindowOnScreen)
{
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.startWindowManager()) << "openbox did not start";
    const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
    kv::test::createCatalogue(catalogue, {QStringLiteral("Doom"), QStringLiteral("Quake")});
    {
        kv::Registry registry;
        ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
        registry.writeString(QStringLiteral("FileToLoad"), catalogue);
    }
    ASSERT_TRUE(
        display.start(kv32, QStringLiteral(KV32_BIN_DIR "/kv32"), env.workDir() + QStringLiteral("run")));
    const qint64 pid = kv32.processId();

    const QString main = display.windowOf(pid, MainTitle);
    ASSERT_FALSE(main.isEmpty()) << "kv32 did not open the catalogue";
    ASSERT_EQ(display.windowState(main), QStringLiteral("Normal"));
    ASSERT_TRUE(display.keysTo(pid, MainTitle, {QStringLiteral("F5")}));
    ASSERT_TRUE(display.keysTo(pid, EditorTitle, {QString::fromLatin1(GetParam().key)}))
        << "the record editor did not come up";
    // Gone from the screen, and whatever the window manager was asked meanwhile is done.
    for (int waited = 0; !display.windowOf(pid, EditorTitle, 0).isEmpty(); waited += 100) {
        ASSERT_LT(waited, 20000) << "the record editor stayed on screen";
        QThread::msleep(100);
    }
    ASSERT_TRUE(display.windowManagerCaughtUp());
    EXPECT_EQ(display.windowState(main), QStringLiteral("Normal")) << "the main window was minimised";
    EXPECT_FALSE(display.windowOf(pid, MainTitle, 0).isEmpty()) << "the main window left the screen";

    ASSERT_TRUE(display.keysTo(pid, MainTitle, {QStringLiteral("F5")}));
    EXPECT_FALSE(display.windowOf(pid, EditorTitle).isEmpty()) << "F5 did not bring the editor back";
    EXPECT_EQ(kv32.state(), QProcess::Running);
}

const ClosingCase ClosingCases[] = {
    {"Esc", "Escape"},
    {"CloseBox", "alt+F4"}, // openbox's key for the close box
    {"CloseButton", "alt+s"},
};

INSTANTIATE_TEST_SUITE_P(Ways, RecordEditorProcess, ::testing::ValuesIn(ClosingCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
