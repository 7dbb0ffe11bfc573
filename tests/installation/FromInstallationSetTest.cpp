/*
 * Checks the installation set the build lays out, end to end. It installs from the set through the
 * setup form and compares the copied files and menu entries with the set. It runs
 * desktop-file-validate on every desktop entry, then starts the installed kv32, waits until it
 * handles SIGTERM and ends it. The order matters: kv32 must exit before its settings are read, and
 * the HKEY_LOCAL_MACHINE hive is captured before uninstalling so the uninstall can be shown to
 * leave it untouched.
 */
#include "tests/installation/InstallationFixture.h"

#include "installation/InstallManifest.h"
#include "installation/InstallationSet.h"
#include "installation/Setup_main.h"
#include "platform/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "controls/TDirectoryEdit.h"

#include <csignal>
#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The set the build lays out: build/installation-set/Kelvarimondex32-<version>/.
QString builtSet()
{
    const QDir parent(QStringLiteral(KV32_BINARY_DIR "/installation-set"));
    const QStringList sets = parent.entryList({"Kelvarimondex32-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    // With no set folder, or with two side by side, this returns an empty string, so the test
    // stops at its assertion instead of picking one.
    return sets.size() == 1 ? parent.filePath(sets.first()) + "/" : QString();
}

// True once the process has its own SIGTERM handler: it is up and able to quit cleanly.
bool catchesTermination(qint64 pid)
{
    // A process that has already gone has no status file, so the open fails and the answer is
    // false.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

class FromInstallationSet : public InstallationTest {};

TEST_F(FromInstallationSet, SetupInstallsKv32StartsFromTheInstalledFolderAndUninstallTakesItAway)
{
    const QString set = builtSet();
    ASSERT_FALSE(set.isEmpty()) << "no installation set in the build";
    const QStringList shipped{"KATLIST.TXT", "STATLIST.TXT", "feedback.txt",
                              "kv32",        "readme.txt",   "uninstall"};
    // EXPECT_EQ compares lists element by element, so filesIn must also return these names in this
    // byte order, uppercase before lowercase.
    EXPECT_EQ(InstallationSet::filesIn(set + "SYSTEM/"), shipped);
    EXPECT_TRUE(QFileInfo(set + "SYSTEM/HILFE/index.html").isFile());
    EXPECT_TRUE(QFileInfo(set + "setup").isExecutable());

    useSourceFolder(set);
    auto setup = createSetup();
    const QString folder = home.home() + "Kelvarimondex32/";
    // The last argument checks the engine box, so the set's engine part is installed as well.
    install(*setup, setup->DirectoryEdit1->text(), true);

    for (const QString &name : shipped)
        EXPECT_EQ(readFile(folder + name), readFile(set + "SYSTEM/" + name)) << name.toStdString();
    const QStringList pages = InstallationSet::filesIn(set + "SYSTEM/HILFE/");
    EXPECT_EQ(InstallationSet::filesIn(folder + "hilfe/"), pages);
    const QString group = home.applications() + "/Kelvarimondex32/";
    EXPECT_EQ(filesBelow(group), QStringList({"Feedback.desktop", "Hilfe.desktop", "Kelvarimondex32.desktop",
                                              "Readme.desktop", "UnInstall.desktop"}));
    EXPECT_TRUE(
        readFile(group + "Hilfe.desktop").contains("\"" + QFile::encodeName(folder) + "hilfe/index.html\""));
    // Every desktop entry setup installs is valid as the freedesktop rules have it, without a warning or
    // a hint; the five menu entries have an icon and categories.
    QStringList entries;
    for (const InstalledItem &item : InstallManifest(folder).read())
        if (item.path.endsWith(".desktop") || item.path.endsWith(".directory"))
            entries.append(item.path);
    // The manifest is read rather than the menu group, so .desktop and .directory files outside
    // the group also count towards the eight.
    EXPECT_EQ(entries.size(), 8) << entries.join('\n').toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable("desktop-file-validate").isEmpty());
    for (const QString &entry : entries) {
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        validator.start("desktop-file-validate", {entry});
        ASSERT_TRUE(validator.waitForFinished(20000));
        EXPECT_EQ(validator.exitCode(), 0) << entry.toStdString();
        // Channels are merged, so a warning or hint on either stream fails the entry even when the
        // exit code is 0.
        EXPECT_EQ(validator.readAll().toStdString(), "") << entry.toStdString();
    }
    for (const QString &name : filesBelow(group)) {
        const QByteArray entry = readFile(group + name);
        EXPECT_TRUE(entry.contains("\nIcon=")) << name.toStdString();
        EXPECT_TRUE(entry.contains("\nCategories=Utility;")) << name.toStdString();
    }

    // The installed kv32 runs from its folder with the seeded settings, as the menu entry starts it.
    QProcess kv32;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable kv32 must locate its own folder, as it does when started from a menu
    // entry.
    environment.remove("KV32_PROGRAM_DIR");
    kv32.setProcessEnvironment(environment);
    kv32.setProcessChannelMode(QProcess::ForwardedChannels);
    kv32.start(folder + "kv32", {});
    ASSERT_TRUE(kv32.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // The loop ends once the handler is in place, after 30 seconds, or when kv32 has stopped; the
    // check below tells these cases apart.
    while (!catchesTermination(kv32.processId()) && waited.elapsed() < 30000 &&
           kv32.state() == QProcess::Running)
        QThread::msleep(50);
    QThread::msleep(300);
    ASSERT_EQ(kv32.state(), QProcess::Running) << "kv32 ended on its own";
    ::kill(static_cast<pid_t>(kv32.processId()), SIGTERM);
    ASSERT_TRUE(kv32.waitForFinished(10000));
    EXPECT_EQ(kv32.exitCode(), 0);
    EXPECT_TRUE(
        readFile(env.configDir() + "HKEY_CLASSES_ROOT.reg").contains(QFile::encodeName(folder) + "kv32"))
        << "kv32 registered itself with its installed folder";
    Registry settings;
    ASSERT_TRUE(settings.openKey("\\Software\\Kelvarimondex/32 für Windows\\Settings", false));
    // These settings are read only after kv32 has finished, so anything it wrote at its exit is
    // already on disk.
    EXPECT_EQ(settings.readString("ScanBackground"), "0");
    EXPECT_EQ(settings.readString("DatenbankPfad"), "C:\\Temp\\");

    const QByteArray engine = readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg");
    uninstall(folder);
    for (const QString &file : filesBelow(folder)) {
        // Of the shipped files only uninstall may stay behind; anything else the installed program
        // wrote is allowed to remain.
        EXPECT_TRUE(!shipped.contains(file) || file == "uninstall") << file.toStdString();
        EXPECT_FALSE(file.startsWith("hilfe/")) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder + "uninstall").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(group));
    EXPECT_FALSE(Registry().keyExists("\\Software\\Kelvarimondex/32 für Windows"));
    EXPECT_EQ(readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg"), engine);
    // kv32's Explorer entries went with it, and the hives left empty with their lock files.
    EXPECT_EQ(QDir(env.configDir()).entryList({"HKEY_*"}, QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
}

} // namespace
} // namespace kv::test
