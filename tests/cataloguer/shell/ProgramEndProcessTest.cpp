// kv32 itself, worked as a user works it: however it ends, it leaves the tables it used closed, with
// no companion files (-wal, -shm) of SQLite beside them.
#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess kv32;
};

// A scan from the command line, then a session with the file list shown in the file search and read by
// the user's statement beside the catalogue, ended through "&Beenden..." (Alt+F4) and its question:
// each time the file list, the catalogues and the program's own tables are closed cleanly.
TEST_F(ProgramEndProcess, EveryTableIsClosedCleanlyAtTheEnd)
{
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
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
    ASSERT_TRUE(kv32.waitForFinished(60000));
    ASSERT_EQ(kv32.exitCode(), 0);
    const QString fileList = env.dataDir() + QStringLiteral("KV32LIST.DB");
    const QString scanCatalogue = env.programDir() + QStringLiteral("drivescan.db");
    ASSERT_TRUE(QFile::exists(fileList));
    EXPECT_EQ(companionsOf({fileList, scanCatalogue}), "");

    const QString catalogue = env.dataDir() + QStringLiteral("Spiele.db");
    kv::test::createCatalogue(catalogue, {QStringLiteral("Doom"), QStringLiteral("Quake")});
    {
        kv::Registry registry;
        ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
        registry.writeString(QStringLiteral("FileToLoad"), catalogue);
        registry.writeString(QStringLiteral("UserSQL"),
                             QStringLiteral("SELECT k.Name, f.Dateiname FROM %1 k, kv32list f"));
    }
    QProcessEnvironment onDisplay = environment;
    onDisplay.insert(QStringLiteral("DISPLAY"), display.name());
    onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kv32.setProcessEnvironment(onDisplay);
    kv32.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {});
    ASSERT_TRUE(kv32.waitForStarted(10000));
    const qint64 pid = kv32.processId();
    ASSERT_TRUE(display.keysTo(pid, QStringLiteral("[Spiele.db]"), {QStringLiteral("ctrl+d")}));
    ASSERT_FALSE(display.windowOf(pid, QStringLiteral("Datei suchen")).isEmpty());
    ASSERT_TRUE(display.keysTo(pid, QStringLiteral("[Spiele.db]"), {QStringLiteral("F9")}));
    ASSERT_FALSE(display.windowOf(pid, QStringLiteral("Datenbank Übersicht")).isEmpty());
    ASSERT_TRUE(display.keysTo(pid, QStringLiteral("[Spiele.db]"), {QStringLiteral("alt+F4")}));
    ASSERT_TRUE(display.keysTo(pid, QStringLiteral("Bestätigen"), {QStringLiteral("Return")}));
    ASSERT_TRUE(kv32.waitForFinished(20000)) << "kv32 did not end";
    EXPECT_EQ(kv32.exitCode(), 0);
    EXPECT_EQ(
        companionsOf({fileList, catalogue, scanCatalogue, env.programDir() + QStringLiteral("Undo.db")}), "");
}

} // namespace
