/*
 * Tests the Explorer entries that the start read writes under the classes root.
 * `expectedClassesRoot` gives the exact hive text for a program folder, and a repeated start must
 * reproduce it with the current folder. Writing the entries replaces changed defaults and leaves
 * other classes and extra values alone. A damaged classes-root hive ends the start read with one
 * log line and stays untouched. A damaged settings hive is read for what it holds, warned about
 * once and logged, while the entries are still attempted.
 */
#include "cataloguer/shell/ExplorerRegistration.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::RecordingSettingsView;

namespace {

// The command, icon and open entries all point at the program folder plus kv32; `%1` in the folder
// and drive commands sits inside escaped quotes.
QByteArray expectedClassesRoot(const QString &programDir)
{
    // Quoted texts in the hive double every backslash.
    const QByteArray program = programDir.toUtf8() + "kv32";
    return "Kelvarimondex/32 Registry Version 1\n"
           "\n[.db]\n"
           "@=\"Kelvarimondex/32\"\n"
           "\n[.kv]\n"
           "@=\"Kelvarimondex/32\"\n"
           "\n[Directory]\n"
           "\n[Directory\\shell]\n"
           "\n[Directory\\shell\\Add to KV32]\n"
           "\n[Directory\\shell\\Add to KV32\\command]\n"
           "@=\"" +
           program +
           " dir \\\"%1\\\" close\"\n"
           "\n[Drive]\n"
           "\n[Drive\\shell]\n"
           "\n[Drive\\shell\\Add to KV32]\n"
           "\n[Drive\\shell\\Add to KV32\\command]\n"
           "@=\"" +
           program +
           " drive \\\"%1\\\" close\"\n"
           "\n[Kelvarimondex/32]\n"
           "@=\"Kelvarimondex/32 DB-Datei\"\n"
           "\n[Kelvarimondex/32\\DefaultIcon]\n"
           "@=\"" +
           program +
           ", 1\"\n"
           "\n[Kelvarimondex/32\\shell]\n"
           "\n[Kelvarimondex/32\\shell\\open]\n"
           "\n[Kelvarimondex/32\\shell\\open\\command]\n"
           "@=\"" +
           program + " %1\"\n";
}

} // namespace

class ExplorerRegistrationTest : public test::SettingsTest {};

TEST_F(ExplorerRegistrationTest, EveryStartWritesExactlyTheEntriesWithTheCurrentProgramFolder)
{
    RecordingSettingsView view;
    // Starting first with an old folder and then with the current one shows that the second start
    // replaces the old command paths.
    ProgramDir = QStringLiteral("/opt/Kelvarimondex 32/alt/");
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    ProgramDir = env.programDir();
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_EQ(classesRootHive(), expectedClassesRoot(env.programDir()));
    // The entries must go only to the classes root, so the text kv32 never appears in the
    // current-user hive.
    EXPECT_EQ(QString::fromUtf8(currentUserHive()).count(QStringLiteral("kv32")), 0)
        << "nothing of it lands under HKEY_CURRENT_USER";
}

TEST_F(ExplorerRegistrationTest, LeavesOtherClassesAndRewritesChangedEntries)
{
    Registry registry(RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey(QStringLiteral(".txt"), true));
    registry.writeString(QString(), QStringLiteral("txtfile"));
    // The key is created as .KV, yet the later reads open .kv and kelvarimondex/32\SHELL, so key
    // names match case-insensitively. The default value is overwritten while `Content Type`
    // survives.
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.KV"), true));
    registry.writeString(QString(), QStringLiteral("AnderesProgramm"));
    registry.writeString(QStringLiteral("Content Type"), QStringLiteral("text/plain"));
    registry.closeKey();

    explorerRegistration::write(registry, QStringLiteral("/usr/lib/kv32/"));
    // `write` leaves the registry on its root with no key open.
    EXPECT_EQ(registry.rootKey(), RootKey::ClassesRoot);
    EXPECT_TRUE(registry.currentPath().isEmpty()) << "the key is closed again";
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.kv"), false));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("Kelvarimondex/32"));
    EXPECT_EQ(registry.readString(QStringLiteral("Content Type")), QStringLiteral("text/plain"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.txt"), false));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("txtfile"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\kelvarimondex/32\\SHELL\\open\\command"), false));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("/usr/lib/kv32/kv32 %1"));
}

TEST_F(ExplorerRegistrationTest, ADamagedHiveEndsTheStartBlockWithALogLine)
{
    // The settings hive is fine, so CreateLogFile is read as on before the registration fails.
    const QByteArray damaged = "Kelvarimondex/32 Registry Version 1\n[.kv]\n@=kaputt\n";
    QFile hive(RegistryHive(RootKey::ClassesRoot).fileName());
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write(damaged);
    hive.close();

    RecordingSettingsView view;
    EXPECT_FALSE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_TRUE(LaufwerkInd == false && KategorieInd) << "the settings were read";
    EXPECT_EQ(view.sortItems.size(), 8);
    // The entries are not written over a damaged hive.
    EXPECT_EQ(classesRootHive(), damaged) << "a damaged hive is never overwritten";
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Fehler beim Schreiben/Lesen der Registry: FormCreate")));

    // A damaged settings hive is read for what it still holds, the rest at its defaults; it is named in
    // one warning and the log, and the Explorer entries are still tried.
    QFile settingsHive(RegistryHive(RootKey::CurrentUser).fileName());
    ASSERT_TRUE(settingsHive.open(QIODevice::WriteOnly));
    settingsHive.write(damaged);
    settingsHive.close();
    QFile::remove(logFile());
    test::clearSettingsGlobals();
    view = RecordingSettingsView();
    test::ScriptedDialogs dialogs;
    dialogs.expectBox(MessageBoxKind::WarningOk, QStringLiteral("ist in Zeile 3 beschädigt"),
                      MessageBoxButton::Ok);
    EXPECT_FALSE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_EQ(DatenbankPfad, env.dataDir());
    // The interval falls back to the 600000 ms default because the damaged file holds no
    // `AutoSaveValueZeit`.
    EXPECT_EQ(view.interval, 600000);
    EXPECT_EQ(test::readFile(settingsHive.fileName()), damaged);
    const QStringList damagedLog = logLines();
    // Three lines: the second names the damaged line, and the third is the failure line from the
    // registration.
    ASSERT_EQ(damagedLog.size(), 3);
    EXPECT_TRUE(damagedLog[1].contains(QStringLiteral("ist in Zeile 3 beschädigt")));
    EXPECT_TRUE(
        damagedLog[2].endsWith(QStringLiteral(" Fehler beim Schreiben/Lesen der Registry: FormCreate")));
}
