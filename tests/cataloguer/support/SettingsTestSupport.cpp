/*
 * Puts the settings globals back to off, empty and zero, and gives SettingsTest helpers for its
 * tests. These helpers write values into the settings key in the registry, read the current-user
 * and classes-root hive files, and read kv32.log from the program folder. Both the constructor and
 * the destructor clear the globals, so every test starts with them cleared and leaves them
 * cleared. ProgramDir points at the test's program folder only for the life of the test.
 */
#include "tests/cataloguer/support/SettingsTestSupport.h"

#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/ExplorerRegistration.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"

#include <QFile>

namespace kv::test {

void RecordingSettingsView::registerWithExplorer(Registry &registry)
{
    // Writes the entries using the current ProgramDir, so ProgramDir must already be set.
    explorerRegistration::write(registry, ProgramDir);
}

void clearSettingsGlobals()
{
    DatenbankPfad.clear();
    Email.clear();
    URL.clear();
    UserSQL.clear();
    FileToLoad.clear();
    // Every flag in this list is set to false in one loop.
    for (std::atomic<bool> *flag :
         {&AutoSave,           &ASAender,        &ASZeit,         &SekIndexActive,
          &ReadFilesBBS,       &ReadFileIDDIZ,   &ScanBackground, &Hidden,
          &CreateLogFile,      &ReadLastfile,    &NoFun,          &Backup,
          &DatentraegerNrInd,  &DatentraegerInd, &LabelInd,       &Gesamte_GroesseInd,
          &Freier_SpeicherInd, &StatusInd,       &KategorieInd,   &LaufwerkInd})
        *flag = false;
    AutoSaveValue = 0;
    AutoSaveValueZeit = 0;
}

SettingsTest::SettingsTest()
{
    clearSettingsGlobals();
    // ProgramDir is set after the clear, and the destructor clears it again.
    ProgramDir = env.programDir();
}

SettingsTest::~SettingsTest()
{
    clearSettingsGlobals();
    ProgramDir.clear();
}

void SettingsTest::store(const QString &name, const QString &value) const
{
    Registry registry;
    // A failed openKey is recorded as a test failure, but the write is still attempted.
    EXPECT_TRUE(registry.openKey(settings::key(), true));
    registry.writeString(name, value);
}

void SettingsTest::storeNumber(const QString &name, quint32 value) const
{
    Registry registry;
    EXPECT_TRUE(registry.openKey(settings::key(), true));
    // The value is cast to int for writeInteger, so values above 2147483647 arrive as negative
    // ints with the same bits.
    registry.writeInteger(name, int(value));
}

QByteArray SettingsTest::currentUserHive() const
{
    // Reads the hive file that RegistryHive names for the root key.
    return readFile(RegistryHive(RootKey::CurrentUser).fileName());
}

QByteArray SettingsTest::classesRootHive() const
{
    return readFile(RegistryHive(RootKey::ClassesRoot).fileName());
}

QString SettingsTest::logFile() const
{
    return env.programDir() + QStringLiteral("kv32.log");
}

QStringList SettingsTest::logLines() const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines are split on CR LF only, so a lone LF stays inside a line. A file that ends in CR LF
    // leaves an empty last element, which takeLast removes and checks.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends in CR LF";
    return lines;
}

} // namespace kv::test
