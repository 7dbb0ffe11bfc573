/*
 * Checks the registry values setup writes. After an install, the user and machine hive files in
 * the test's config folder must match stored reference files byte for byte. A second install
 * resets the listed values and keeps the others. The machine hive is left as it was when the
 * engine box is off. A machine hive that is not in the hive text form draws one warning and the
 * run goes on. Each test builds a set with makeSet, creates setup through the fixture and runs
 * install, which expects exactly the listed warnings and then the closing message.
 */
#include "tests/installation/InstallationFixture.h"

#include "installation/Setup_main.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The reference hives are compared as whole files, so any change in the order or form of what
// setup writes needs these files updated as well.
const QString dataDir = QStringLiteral(KV32_SOURCE_DIR "/tests/installation/data/");
// Written with a leading backslash, the form Registry::openKey is given both for reading back and
// for seeding values before a second run.
const QString settingsKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows\\Settings");
// Must equal setup's text exactly, CR LF pair included, because the scripted dialogs compare the
// whole message.
const QString registryWarning =
    QStringLiteral("Es trat ein Fehler beim Erstellen von Registry-Einträgen auf!\r\n"
                   "Möglicherweise wird die Software nicht ordnungsgemäß "
                   "Funktionieren!");

class RegistrySeeds : public InstallationTest {
protected:
    // Reads the hive straight from the config folder TempEnvironment provides, so the test sees
    // the bytes setup left on disk rather than what Registry reports.
    QByteArray hive(const char *name) const { return readFile(env.configDir() + QLatin1String(name)); }
};

TEST_F(RegistrySeeds, SettingsAndEngineKeysAreWrittenExactlyAsListedAsStrings)
{
    // With the engine box on, both hives are written; the loop then requires every value under the
    // settings key to be stored with string type.
    makeSet();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", true);
    EXPECT_EQ(hive("HKEY_CURRENT_USER.reg").toStdString(),
              readFile(dataDir + "HKEY_CURRENT_USER.reg").toStdString());
    EXPECT_EQ(hive("HKEY_LOCAL_MACHINE.reg").toStdString(),
              readFile(dataDir + "HKEY_LOCAL_MACHINE.reg").toStdString());
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, false));
    for (const QString &name : registry.valueNames())
        EXPECT_EQ(registry.dataType(name), RegistryType::String) << name.toStdString();
}

TEST_F(RegistrySeeds, ASecondRunResetsTheListedValuesAndKeepsTheOthers)
{
    // Seeds three listed values, one of them as an integer, plus an unlisted value and a
    // RecentFiles entry, then installs a second time on the same form.
    makeSet();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", false);
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(settingsKey, true));
        registry.writeString("FileToLoad", "/home/ich/Spiele.db");
        registry.writeString("ScanBackground", "1");
        registry.writeInteger("Hidden", 1); // a value of another type is replaced as well
        registry.writeString("Eigenes", "bleibt");
        ASSERT_TRUE(registry.openKey("\\Software\\Kelvarimondex/32 für Windows\\RecentFiles", true));
        registry.writeString("1", "/home/ich/Spiele.db");
    }
    install(*setup, home.home() + "KV", false);
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, false));
    // Traced: FileToLoad goes back to an empty string, ScanBackground to "0", and Hidden, which
    // was an integer, reads as the string "0" again; Eigenes and RecentFiles keep what was seeded.
    EXPECT_EQ(registry.readString("FileToLoad"), QString());
    EXPECT_EQ(registry.readString("ScanBackground"), "0");
    EXPECT_EQ(registry.readString("Hidden"), "0");
    EXPECT_EQ(registry.readString("Eigenes"), "bleibt");
    ASSERT_TRUE(registry.openKey("\\Software\\Kelvarimondex/32 für Windows\\RecentFiles", false));
    EXPECT_EQ(registry.readString("1"), "/home/ich/Spiele.db");
}

TEST_F(RegistrySeeds, WithoutTheEngineBoxTheMachineHiveIsNotTouched)
{
    makeSet();
    // A hive in setup's text form holding one foreign key; with the engine box off it must come
    // out byte for byte as written here.
    const QByteArray before = "Kelvarimondex/32 Registry Version 1\n\n[Software\\Andere]\n\"A\"=\"1\"\n";
    QFile file(env.configDir() + "HKEY_LOCAL_MACHINE.reg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", false);
    EXPECT_EQ(hive("HKEY_LOCAL_MACHINE.reg"), before);
    EXPECT_EQ(hive("HKEY_CURRENT_USER.reg").toStdString(),
              readFile(dataDir + "HKEY_CURRENT_USER.reg").toStdString());
}

TEST_F(RegistrySeeds, AnEngineKeyThatCannotBeWrittenWarnsOnceAndTheRunGoesOn)
{
    makeSet();
    // Not in the hive text form, so engine keys cannot be written into it. The one expected
    // warning, the unchanged file, and the user hive and menu entry that still appear show the
    // rest of the run goes on.
    const QByteArray damaged = "kein Registry-Text\n";
    QFile file(env.configDir() + "HKEY_LOCAL_MACHINE.reg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", true, {registryWarning});
    EXPECT_EQ(hive("HKEY_CURRENT_USER.reg").toStdString(),
              readFile(dataDir + "HKEY_CURRENT_USER.reg").toStdString());
    EXPECT_EQ(hive("HKEY_LOCAL_MACHINE.reg"), damaged) << "a damaged hive is never written";
    EXPECT_TRUE(QFileInfo(home.applications() + "/Kelvarimondex32/Kelvarimondex32.desktop").isFile())
        << "the Start-menu step still runs";
}

} // namespace
} // namespace kv::test
