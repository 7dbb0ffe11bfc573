/*
 * Checks Einstell, which takes the values the settings dialog returns and stores them in the
 * settings key. It also sets the program's globals and updates the main window through the view.
 * The stored result is checked by reading the current-user hive file as text, which shows both the
 * order and the format of the values. The tests also cover values already in the key, an empty
 * database folder and a damaged hive. The last of these shows the order of steps: the globals are
 * set before the hive is written, and the view steps after it.
 */
#include "cataloguer/settings/Settings.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::RecordingSettingsView;

namespace {

// Every value unlike its default, so a value taken from the wrong place shows.
SettingsValues changedValues(const QString &folder)
{
    SettingsValues v;
    // The folder is passed in so that tests can give one that does not exist yet, or an empty one.
    v.DatenbankPfad = folder;
    v.AutoSaveValue = 120;
    v.AutoSaveValueZeit = 5;
    v.UserSQL = QStringLiteral("SELECT * FROM %1 WHERE Status='neu'");
    v.AutoSave = true;
    v.ASAender = true;
    v.ASZeit = false;
    v.SekIndexActive = true;
    v.Backup = false;
    v.Hidden = false;
    v.ReadFilesBBS = true;
    v.ReadFileIDDIZ = true;
    v.CreateLogFile = false;
    v.ScanBackground = false;
    v.ReadLastfile = false;
    v.NoFun = true;
    v.DatentraegerNrInd = false;
    v.DatentraegerInd = false;
    v.LabelInd = true;
    v.Gesamte_GroesseInd = true;
    v.Freier_SpeicherInd = false;
    v.StatusInd = true;
    v.KategorieInd = false;
    v.LaufwerkInd = true;
    return v;
}

} // namespace

class EinstellTest : public test::SettingsTest {};

TEST_F(EinstellTest, WritesEveryDialogValueInItsOrderAsText)
{
    RecordingSettingsView view;
    // Reading at start first makes the key exist as it does in the running program. The view is
    // then replaced, so only Einstell's calls are recorded.
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    const QString folder = env.workDir() + QStringLiteral("Kataloge/Dateien/");
    view = RecordingSettingsView();
    Einstell(changedValues(folder), view, state);

    // The stored order is fixed and differs from the order in which changedValues sets the fields:
    // UserSQL, then the folder, then the flags. Booleans are stored as "1" or "0" and numbers as
    // decimal text. FileToLoad is never written.
    const QByteArray expected = "Kelvarimondex/32 Registry Version 1\n"
                                "\n[Software]\n"
                                "\n[Software\\Kelvarimondex/32 für Windows]\n"
                                "\n[Software\\Kelvarimondex/32 für Windows\\Settings]\n"
                                "\"UserSQL\"=\"SELECT * FROM %1 WHERE Status='neu'\"\n"
                                "\"DatenbankPfad\"=\"" +
                                folder.toUtf8() +
                                "\"\n"
                                "\"AutoSave\"=\"1\"\n"
                                "\"AutoSaveValue\"=\"120\"\n"
                                "\"ASAender\"=\"1\"\n"
                                "\"ASZeit\"=\"0\"\n"
                                "\"AutoSaveValueZeit\"=\"5\"\n"
                                "\"SekIndexActive\"=\"1\"\n"
                                "\"CreateLogFile\"=\"0\"\n"
                                "\"ReadLastfile\"=\"0\"\n"
                                "\"NoFun\"=\"1\"\n"
                                "\"Backup\"=\"0\"\n"
                                "\"ReadFilesBBS\"=\"1\"\n"
                                "\"ReadFileIDDIZ\"=\"1\"\n"
                                "\"ScanBackground\"=\"0\"\n"
                                "\"Hidden\"=\"0\"\n"
                                "\"DatentraegerNrInd\"=\"0\"\n"
                                "\"DatentraegerInd\"=\"0\"\n"
                                "\"LabelInd\"=\"1\"\n"
                                "\"Gesamte_GroesseInd\"=\"1\"\n"
                                "\"Freier_SpeicherInd\"=\"0\"\n"
                                "\"StatusInd\"=\"1\"\n"
                                "\"KategorieInd\"=\"0\"\n"
                                "\"LaufwerkInd\"=\"1\"\n";
    EXPECT_EQ(currentUserHive(), expected);

    // The globals and the main window follow at once.
    EXPECT_EQ(DatenbankPfad, folder);
    EXPECT_EQ(AutoSaveValue, 120);
    EXPECT_EQ(UserSQL, QStringLiteral("SELECT * FROM %1 WHERE Status='neu'"));
    EXPECT_TRUE(ReadFileIDDIZ);
    EXPECT_FALSE(Hidden);
    EXPECT_TRUE(LaufwerkInd);
    // AutoSaveValueZeit 5 becomes a timer interval of 5 × 60000 = 300000 milliseconds.
    EXPECT_EQ(view.interval, 300000);
    // There is one sort item per ...Ind flag, ticked as the flag is. The order differs from the
    // stored order: total size comes before free space here.
    const QList<QPair<QString, bool>> items{
        {"DatentraegerNr1", false}, {"Datentraeger1", false},    {"Label1", true},
        {"Gesamte_Groesse1", true}, {"Freier_Speicher1", false}, {"Status1", true},
        {"Kategorie1", false},      {"Laufwerk1", true}};
    EXPECT_EQ(view.sortItems, items);
    EXPECT_EQ(view.makeIndizesCalls, 1);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the database folder is created with its parents";
    EXPECT_EQ(view.searchMenuVisible, false) << "no file list and no catalogue";
    EXPECT_EQ(view.fileSearchItemsVisible, false);

    // What the dialog read then finds is what was stored.
    test::clearSettingsGlobals();
    // Clearing the globals first ensures that the compared values come from the key and are not
    // left over from Einstell.
    settings::readForDialog();
    SettingsValues back = settings::current();
    back.DatenbankPfad = folder; // not read by the dialog
    EXPECT_TRUE(back == changedValues(folder));
}

// Values already in the key keep their places, and new ones are appended. FileToLoad, Email and
// URL stay untouched. Hidden is overwritten where it stands, so 3 kept names plus the 24 written
// ones make 27.
TEST_F(EinstellTest, NeverWritesFileToLoadOrTheAddressesAndReplacesValuesInPlace)
{
    store(QStringLiteral("FileToLoad"), QStringLiteral("/home/anna/a.db"));
    store(QStringLiteral("Email"), QStringLiteral("jemand@example.org"));
    store(QStringLiteral("URL"), QStringLiteral("https://example.org/"));
    store(QStringLiteral("Hidden"), QStringLiteral("0x1"));
    RecordingSettingsView view;
    Einstell(changedValues(env.workDir()), view, state);

    Registry registry;
    ASSERT_TRUE(registry.openKey(settings::key(), false));
    const QStringList names = registry.valueNames();
    ASSERT_EQ(names.size(), 27);
    EXPECT_EQ(names.mid(0, 5), (QStringList{"FileToLoad", "Email", "URL", "Hidden", "UserSQL"}));
    EXPECT_EQ(registry.readString(QStringLiteral("FileToLoad")), QStringLiteral("/home/anna/a.db"));
    EXPECT_EQ(registry.readString(QStringLiteral("Email")), QStringLiteral("jemand@example.org"));
    EXPECT_EQ(registry.readString(QStringLiteral("URL")), QStringLiteral("https://example.org/"));
    EXPECT_EQ(registry.readString(QStringLiteral("Hidden")), QStringLiteral("0"))
        << "always written as 0 or 1";
}

TEST_F(EinstellTest, ShowsTheFileSearchOnlyWhenTheFileListExists)
{
    const QString folder = env.workDir();
    RecordingSettingsView view;
    state.setCatalogueOpen(true);
    Einstell(changedValues(folder), view, state);
    EXPECT_EQ(view.searchMenuVisible, true) << "the menu follows the open catalogue";
    EXPECT_EQ(view.fileSearchItemsVisible, false);

    state.setCatalogueOpen(false);
    // An empty file with that name is enough for fileListExists; nothing inside it is read.
    QFile list(folder + QStringLiteral("KV32LIST.DB"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    EXPECT_TRUE(settings::fileListExists()) << "the name in any case";
    Einstell(changedValues(folder), view, state);
    EXPECT_EQ(view.searchMenuVisible, true);
    EXPECT_EQ(view.fileSearchItemsVisible, true);
}

TEST_F(EinstellTest, AnEmptyDatabaseFolderIsLogged)
{
    // The folder comes before the flags are taken: the log follows the setting in force until then.
    CreateLogFile = true;
    RecordingSettingsView view;
    // An empty folder cannot be created. The line is logged only because CreateLogFile was true
    // before, even though changedValues sets it to false.
    Einstell(changedValues(QString()), view, state);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Datenbankpfad konnte nicht angelegt werden: Einstell")));
    EXPECT_TRUE(QDir(env.workDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << "nothing created";
}

TEST_F(EinstellTest, ADamagedHiveRaisesAfterTheGlobalsWereTaken)
{
    // The hive is replaced by text that cannot be parsed, so the write throws Error. By then the
    // globals already hold the new values, the view steps that follow the write are skipped, and
    // the damaged file stays as it was.
    QFile hive(RegistryHive(RootKey::CurrentUser).fileName());
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write("kein Registry-Text\n");
    hive.close();
    RecordingSettingsView view;
    EXPECT_THROW(Einstell(changedValues(env.workDir()), view, state), Error);
    EXPECT_EQ(DatenbankPfad, env.workDir());
    EXPECT_TRUE(LaufwerkInd);
    EXPECT_EQ(view.makeIndizesCalls, 0) << "the steps after the write are not run";
    EXPECT_EQ(test::readFile(hive.fileName()), QByteArray("kein Registry-Text\n")) << "never overwritten";
}
