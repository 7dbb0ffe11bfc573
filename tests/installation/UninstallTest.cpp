#include "tests/installation/InstallationFixture.h"

#include "installation/InstallManifest.h"
#include "installation/Setup_main.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

const QString productKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows");

class Uninstall : public InstallationTest {
protected:
    // Installs from a test set into ~/KV/ with the engine box ticked; returns the folder.
    QString installed(bool withDesktop = false)
    {
        makeSet(false, withDesktop);
        auto setup = createSetup();
        install(*setup, home.home() + "KV", true);
        return home.home() + "KV/";
    }
    QString group() const { return home.applications() + "/Kelvarimondex32"; }
};

TEST_F(Uninstall, RemovesWhatSetupInstalledAndLeavesTheUsersFilesAndTheEngineConfiguration)
{
    const QString folder = installed();
    // What kv32 and the user add after the installation.
    env.writeFile("dummy", "");
    QDir().mkpath(folder + "Backup");
    for (const char *own : {"Spiele.db", "Backup/Spiele.db", "kv32.log", "kv32list.chk", "hilfe/eigene.html"})
        ASSERT_TRUE(QFile::copy(env.workDir() + "dummy", folder + QLatin1String(own))) << own;
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(productKey + "\\RecentFiles", true));
        registry.writeString("1", folder + "Spiele.db");
    }
    const QByteArray engineBefore = readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg");
    ASSERT_TRUE(QFile::copy(env.workDir() + "dummy", home.applications() + "/andere.desktop"));

    uninstall(folder, {QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!")});

    EXPECT_EQ(filesBelow(folder),
              QStringList({"Backup/Spiele.db", "Spiele.db", "hilfe/eigene.html", InstallManifest::fileName(),
                           "kv32.log", "kv32list.chk", "uninstall"}));
    EXPECT_EQ(InstallManifest(folder).read(),
              QList<InstalledItem>({{InstalledKind::ProgramFile, "uninstall", {}},
                                    {InstalledKind::ProgramFolder, "hilfe", {}}}));
    Registry registry;
    EXPECT_FALSE(registry.keyExists(productKey));
    EXPECT_TRUE(registry.keyExists("\\Software")) << "only the product's key goes";
    EXPECT_EQ(readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg"), engineBefore);
    EXPECT_TRUE(QFileInfo(home.dataHome() + "Borland/Common Files/BDE").isDir());
    EXPECT_FALSE(QFileInfo::exists(group()));
    EXPECT_FALSE(QFileInfo::exists(home.configHome() + "menus/applications-merged/Kelvarimondex32.menu"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "desktop-directories/Kelvarimondex32.directory"));
    EXPECT_EQ(filesBelow(home.applications()), QStringList({"andere.desktop"}));
}

TEST_F(Uninstall, ACleanRunHasNoWarningsAndASecondRunFindsNothingLeftToDo)
{
    const QString folder = installed(true);
    uninstall(folder);
    EXPECT_EQ(filesBelow(folder), QStringList({InstallManifest::fileName(), "uninstall"}));
    EXPECT_FALSE(QFileInfo::exists(folder + "hilfe"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "kio"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "nautilus"));
    uninstall(folder);
    EXPECT_EQ(filesBelow(folder), QStringList({InstallManifest::fileName(), "uninstall"}));
}

TEST_F(Uninstall, NeverFollowsALinkOutOfTheProgramFolder)
{
    const QString folder = installed();
    // The help folder replaced by a link to the user's own pages.
    env.writeFile("meine/index.html", "meins");
    env.writeFile("meine/hilfe.css", "meins");
    QDir(folder + "hilfe").removeRecursively();
    ASSERT_TRUE(QFile::link(env.workDir() + "meine", folder + "hilfe"));
    uninstall(folder, {QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!")});
    EXPECT_EQ(readFile(env.workDir() + "meine/index.html"), "meins");
    EXPECT_EQ(readFile(env.workDir() + "meine/hilfe.css"), "meins");
    EXPECT_FALSE(QFileInfo::exists(folder + "kv32"));
}

TEST_F(Uninstall, AMenuEntryChangedSinceSetupStaysAndTheGroupWithIt)
{
    const QString folder = installed();
    QFile entry(group() + "/Readme.desktop");
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Comment=Von Hand ergänzt\n");
    entry.close();
    uninstall(folder, {QStringLiteral("Fehler beim Löschen der Startmenü-Einträge!!")});
    EXPECT_EQ(filesBelow(group()), QStringList({"Readme.desktop"}));
}

TEST_F(Uninstall, WithoutTheListOfInstalledFilesNoFileIsDeleted)
{
    const QString folder = installed();
    QFile::remove(InstallManifest(folder).path());
    const QStringList before = filesBelow(folder);
    uninstall(folder, {QStringLiteral("Die Liste der installierten Dateien „%1“ fehlt.\r\n"
                                      "Es werden keine Dateien gelöscht.")
                           .arg(InstallManifest(folder).path())});
    EXPECT_EQ(filesBelow(folder), before);
    EXPECT_TRUE(QFileInfo(group()).isDir());
    EXPECT_FALSE(Registry().keyExists(productKey)) << "the settings still go";
}

TEST_F(Uninstall, ARegistryThatCannotBeChangedIsReportedAndTheFilesStillGo)
{
    const QString folder = installed();
    QFile hive(env.configDir() + "HKEY_CURRENT_USER.reg");
    ASSERT_TRUE(hive.open(QIODevice::Append));
    hive.write("kaputt\n");
    hive.close();
    uninstall(folder, {QStringLiteral("Fehler beim Entfernen der Registry-Einträge!")});
    EXPECT_FALSE(QFileInfo::exists(folder + "kv32"));
}

} // namespace
} // namespace kv::test
