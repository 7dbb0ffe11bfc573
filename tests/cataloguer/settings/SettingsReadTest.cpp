/*
 * Tests the two settings reads: the start read `readAtStartAndRegisterExplorer` and the dialog
 * read `readForDialog`. The start read fills the settings globals, hands a timer interval and sort
 * items to a `RecordingSettingsView` and writes Explorer entries. The dialog read uses its own
 * defaults. Each test prepares the settings key (`store`, `storeNumber` or a hive file written by
 * hand), clears the globals, runs a read, then compares globals, the recorded view, log lines and
 * hive files with expected values. `startOrder` lists every value in start-read order with its
 * start default and its value before any read, so a read that stops part-way can be checked value
 * by value.
 */
#include "cataloguer/settings/Settings.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <functional>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::RecordingSettingsView;

namespace {

// Only the end of a log line is compared (with `endsWith` and a leading space), since the log puts
// other text in front of it.
const QString failureLine = QStringLiteral("Fehler beim Schreiben/Lesen der Registry: FormCreate");

// Renders a flag as text so that flags, numbers and texts can all be compared through one
// `QString` getter.
QString flagText(const std::atomic<bool> &flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// One value of the start read: its global as text ("1"/"0" for flags) and its start default.
struct StartValue {
    QString name;
    std::function<QString()> global;
    QString startDefault;
    QString zero; // before any read
    // Set only for the two numbers, which fall back to their default on a wrong type instead of
    // ending the read, so the type-error test handles them apart.
    bool isNumber = false;
};

// Returns the message of a thrown kv `Error`, or an empty string when the call returns normally;
// any other exception type passes through.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class SettingsReadTest : public test::SettingsTest {
protected:
    // Every value in the order of the start read.
    QList<StartValue> startOrder() const
    {
        // The getters capture the global by reference, so they report its value when called after
        // a read, not when the list is built.
        auto flag = [](const char *name, const std::atomic<bool> &global, bool on) {
            return StartValue{QLatin1String(name), [&global] { return flagText(global); },
                              on ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0")};
        };
        auto number = [](const char *name, const std::atomic<int> &global, int byDefault) {
            return StartValue{QLatin1String(name), [&global] { return QString::number(global); },
                              QString::number(byDefault), QStringLiteral("0"), true};
        };
        auto text = [](const char *name, const QString &global, const QString &byDefault) {
            return StartValue{QLatin1String(name), [&global] { return global; }, byDefault, QString()};
        };
        // The order must match the start read: the type-error test expects every value before the
        // failing one at its start default and the failing one and all after it at `zero`.
        return {
            text("DatenbankPfad", DatenbankPfad, env.dataDir()),
            text("Email", Email, QStringLiteral("kelvarimondex32@example.org")),
            text("URL", URL, QStringLiteral("https://www.example.org/kelvarimondex32/")),
            text("UserSQL", UserSQL,
                 QStringLiteral(
                     "SELECT Name, Datentraeger, DatentraegerNr, Kategorie FROM %1 where Kategorie<>''")),
            flag("AutoSave", AutoSave, true),
            flag("ASAender", ASAender, false),
            flag("ASZeit", ASZeit, true),
            number("AutoSaveValue", AutoSaveValue, 50),
            number("AutoSaveValueZeit", AutoSaveValueZeit, 10),
            flag("SekIndexActive", SekIndexActive, false),
            flag("ReadFilesBBS", ReadFilesBBS, false),
            flag("ReadFileIDDIZ", ReadFileIDDIZ, false),
            flag("ScanBackground", ScanBackground, true),
            flag("Hidden", Hidden, true),
            flag("CreateLogFile", CreateLogFile, true),
            flag("ReadLastfile", ReadLastfile, true),
            text("FileToLoad", FileToLoad, QString()),
            flag("NoFun", NoFun, false),
            flag("Backup", Backup, true),
            flag("DatentraegerNrInd", DatentraegerNrInd, true),
            flag("DatentraegerInd", DatentraegerInd, true),
            flag("LabelInd", LabelInd, false),
            flag("Gesamte_GroesseInd", Gesamte_GroesseInd, false),
            flag("Freier_SpeicherInd", Freier_SpeicherInd, true),
            flag("StatusInd", StatusInd, false),
            flag("KategorieInd", KategorieInd, true),
            flag("LaufwerkInd", LaufwerkInd, false),
        };
    }
};

TEST_F(SettingsReadTest, EmptyKeyGivesEveryStartDefaultAndShowsTheSortItems)
{
    RecordingSettingsView view;
    EXPECT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    for (const StartValue &v : startOrder())
        EXPECT_EQ(v.global(), v.startDefault) << qPrintable(v.name);
    EXPECT_TRUE(QFileInfo(env.dataDir()).isDir())
        << "the default database folder exists before the first scan";
    // 600000 ms is the default `AutoSaveValueZeit` of 10 minutes times 60000.
    EXPECT_EQ(view.interval, 600000);
    // One item per `*Ind` flag with suffix 1, checked exactly when that flag's start default is
    // on, in the same order as in `startOrder`.
    const QList<QPair<QString, bool>> items{{"DatentraegerNr1", true},  {"Datentraeger1", true},
                                            {"Label1", false},          {"Gesamte_Groesse1", false},
                                            {"Freier_Speicher1", true}, {"Status1", false},
                                            {"Kategorie1", true},       {"Laufwerk1", false}};
    EXPECT_EQ(view.sortItems, items);
    EXPECT_TRUE(logLines().isEmpty()) << "nothing to log";
}

struct RuleCase {
    std::optional<QString> stored; // nullopt: the value is missing
    bool flagDefaultOn;            // "AutoSave" (default on)
    bool flagDefaultOff;           // "ASAender" (default off)
    int minutes;                   // "AutoSaveValueZeit" (default 10)
    // The cases show minutes times 60000, with -3 giving 0 and `INT_MAX` staying `INT_MAX` rather
    // than an overflowed product.
    int interval;                  // what the main window's timer gets
};

TEST_F(SettingsReadTest, FlagsAndNumbersFollowTheReadingRulesAtStartAndForTheDialog)
{
    // The same text goes into two flags and one number. "0x10" reads as hex 16, so both flags are
    // on and the interval is 16 × 60000 = 960000. "0x", "abc", "", " 5", "5 " and the
    // int-overflowing "99999999999" do not parse, so all three keep their defaults. "-3" parses,
    // turning both flags on and keeping -3 minutes.
    const RuleCase cases[] = {
        {std::nullopt, true, false, 10, 600000},
        {QStringLiteral("0"), false, false, 0, 0},
        {QStringLiteral("1"), true, true, 1, 60000},
        {QStringLiteral("0x10"), true, true, 16, 960000},
        {QStringLiteral("0X0"), false, false, 0, 0},
        {QStringLiteral("0x"), true, false, 10, 600000},
        {QStringLiteral("abc"), true, false, 10, 600000},
        {QStringLiteral(""), true, false, 10, 600000},
        {QStringLiteral(" 5"), true, false, 10, 600000},
        {QStringLiteral("5 "), true, false, 10, 600000},
        {QStringLiteral("-3"), true, true, -3, 0},
        {QStringLiteral("99999999999"), true, false, 10, 600000},
        {QStringLiteral("2147483647"), true, true, INT_MAX, INT_MAX},
    };
    for (const RuleCase &c : cases) {
        const QString label =
            c.stored ? QLatin1Char('"') + *c.stored + QLatin1Char('"') : QStringLiteral("missing");
        SCOPED_TRACE(qPrintable(label));
        Registry registry;
        // Each case starts from an empty key so a value stored by the previous case cannot leak
        // in.
        registry.deleteKey(settings::key());
        if (c.stored) {
            store(QStringLiteral("AutoSave"), *c.stored);
            store(QStringLiteral("ASAender"), *c.stored);
            store(QStringLiteral("AutoSaveValueZeit"), *c.stored);
        }
        // Clearing first makes a default that is never set show as a mismatch instead of passing
        // on a leftover value.
        test::clearSettingsGlobals();
        RecordingSettingsView view;
        ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
        EXPECT_EQ(AutoSave, c.flagDefaultOn);
        EXPECT_EQ(ASAender, c.flagDefaultOff);
        EXPECT_EQ(AutoSaveValueZeit, c.minutes);
        EXPECT_EQ(view.interval, c.interval);

        // The dialog read must apply the same parsing rules and, for these three values, the same
        // defaults as the start read.
        test::clearSettingsGlobals();
        settings::readForDialog();
        EXPECT_EQ(AutoSave, c.flagDefaultOn) << "dialog read";
        EXPECT_EQ(ASAender, c.flagDefaultOff) << "dialog read";
        EXPECT_EQ(AutoSaveValueZeit, c.minutes) << "dialog read";
    }
}

TEST_F(SettingsReadTest, AValueOfAnotherTypeEndsTheStartReadThere)
{
    const QList<StartValue> order = startOrder();
    // Index of a value in `startOrder`, or -1 when the name is absent.
    const auto position = [&order](const char *name) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (order[i].name == QLatin1String(name))
                return i;
        }
        return qsizetype(-1);
    };
    // Each value in turn is stored as a number, which is the wrong type for every text and flag.
    for (qsizetype failing = 0; failing < order.size(); ++failing) {
        const StartValue &bad = order[failing];
        SCOPED_TRACE(qPrintable(bad.name));
        Registry registry;
        registry.deleteKey(settings::key());
        // The Explorer entry is deleted under the classes root so the later check proves the
        // failed read wrote none.
        registry.setRootKey(RootKey::ClassesRoot);
        registry.deleteKey(QStringLiteral("Kelvarimondex/32"));
        // Removing the log makes every counted line come from this run.
        QFile::remove(logFile());
        storeNumber(bad.name, 1);
        test::clearSettingsGlobals();
        // As at the start: the log's switch is read ahead (on, unless it is the bad value itself).
        settings::readLogSwitch();
        EXPECT_EQ(CreateLogFile, bad.name != QLatin1String("CreateLogFile"));

        RecordingSettingsView view;
        const bool completed = settings::readAtStartAndRegisterExplorer(view);
        if (bad.isNumber) {
            // The two numbers never fail: they take their default and the read goes on.
            EXPECT_TRUE(completed);
            EXPECT_EQ(bad.global(), bad.startDefault);
            continue;
        }
        EXPECT_FALSE(completed);
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Values before the failing one hold their start defaults; the failing one and all
            // after it keep `zero`.
            EXPECT_EQ(order[i].global(), i < failing ? order[i].startDefault : order[i].zero)
                << qPrintable(order[i].name);
        }
        // The view gets an interval only when the failure lies after `AutoSaveValueZeit`, so a
        // failure before it leaves `interval` unset.
        EXPECT_EQ(view.interval.has_value(), failing > position("AutoSaveValueZeit"))
            << "the timer keeps its 600000 ms when the failure came first";
        EXPECT_TRUE(view.sortItems.isEmpty());
        EXPECT_FALSE(registry.keyExists(QStringLiteral("Kelvarimondex/32"))) << "no Explorer entry written";
        // One failure line is expected only when the bad value lies after `CreateLogFile`.
        // Otherwise the check above expects `CreateLogFile` at "0", even though `readLogSwitch`
        // had turned it on.
        const bool logging = failing > position("CreateLogFile");
        EXPECT_EQ(logLines().size(), logging ? 1 : 0) << "logged only once CreateLogFile was read as on";
        if (logging) {
            EXPECT_TRUE(logLines().value(0).endsWith(QLatin1Char(' ') + failureLine));
        }
    }
}

// A damaged settings file (garbage, text that is not UTF-8, no header) does not leave every setting
// off: the start takes what the file still holds and the defaults for the rest, says once which line
// is damaged and logs it, writes the Explorer entries, and leaves the file as it is.
TEST_F(SettingsReadTest, ADamagedSettingsFileIsReadForWhatItHoldsAndSaidOnce)
{
    const QByteArray header = "Kelvarimondex/32 Registry Version 1\n";
    const QByteArray key = "[Software\\Kelvarimondex/32 für Windows\\Settings]\n";
    const QByteArray values = "\"AutoSave\"=\"0\"\n\"Backup\"=\"0\"\n\"NoFun\"=\"1\"\n";
    const struct {
        const char *what;
        QByteArray contents;
        int line;
    } cases[] = {
        {"garbage", header + key + "\"AutoSave\"=\"0\"\nAutoSave=1\n\"Backup\"=\"0\"\n\"NoFun\"=\"1\"\n", 4},
        {"not UTF-8", header + key + values + "\"Email\"=\"\xfc@example.org\"\n", 6},
        {"no header", key + values, 1},
    };
    const QString file = env.configDir() + QStringLiteral("HKEY_CURRENT_USER.reg");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logFile());
        Registry classes(RootKey::ClassesRoot);
        classes.deleteKey(QStringLiteral("Kelvarimondex/32"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.contents);
        }
        test::clearSettingsGlobals();
        test::ScriptedDialogs dialogs;
        const QString damaged =
            QStringLiteral("Die Registry-Datei „%1“ ist in Zeile %2 beschädigt: ").arg(file).arg(c.line);
        // The warning is scripted once: a second box, or none, fails the test.
        dialogs.expectBox(MessageBoxKind::WarningOk, damaged, MessageBoxButton::Ok);

        RecordingSettingsView view;
        // The read reports failure although it completes with the values the file still holds.
        EXPECT_FALSE(settings::readAtStartAndRegisterExplorer(view));
        EXPECT_FALSE(AutoSave);
        EXPECT_FALSE(Backup);
        EXPECT_TRUE(NoFun);
        EXPECT_TRUE(ReadLastfile) << "a value the file lacks takes its start default";
        EXPECT_TRUE(DatentraegerNrInd);
        // The undecodable Email line is not taken, so Email stays at its default.
        EXPECT_EQ(Email, settings::defaultEmail());
        EXPECT_EQ(view.interval, 600000);
        EXPECT_EQ(view.sortItems.size(), 8);
        EXPECT_TRUE(classes.keyExists(QStringLiteral("Kelvarimondex/32"))) << "Explorer entries written";
        const QStringList log = logLines();
        // Two lines: the failure line, then the damaged-line message.
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[0].endsWith(QLatin1Char(' ') + failureLine));
        EXPECT_TRUE(log[1].contains(damaged));
        // The read must leave the damaged file byte for byte as written.
        EXPECT_EQ(currentUserHive(), c.contents);
    }
}

TEST_F(SettingsReadTest, TheDialogReadUsesItsOwnDefaultsAndLeavesFoldersAndAddressesAlone)
{
    RecordingSettingsView view;
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_FALSE(LaufwerkInd) << "start default off";

    // These are stored after the start read, so only the dialog read could pick them up.
    store(QStringLiteral("DatenbankPfad"), QStringLiteral("/anderswo/"));
    store(QStringLiteral("Email"), QStringLiteral("jemand@example.org"));
    store(QStringLiteral("URL"), QStringLiteral("https://example.org/"));
    store(QStringLiteral("FileToLoad"), QStringLiteral("/anderswo/a.db"));
    store(QStringLiteral("UserSQL"), QStringLiteral("SELECT * FROM %1"));
    settings::readForDialog();
    EXPECT_TRUE(LaufwerkInd) << "dialog default on";
    EXPECT_EQ(UserSQL, QStringLiteral("SELECT * FROM %1"));
    // The dialog read leaves folder, addresses and `FileToLoad` at their start values; of the
    // stored texts, only `UserSQL` is taken.
    EXPECT_EQ(DatenbankPfad, env.dataDir());
    EXPECT_EQ(Email, settings::defaultEmail());
    EXPECT_EQ(URL, settings::defaultUrl());
    EXPECT_EQ(FileToLoad, QString());
    // Still the eight items from the start read, so the dialog read added none.
    EXPECT_EQ(view.sortItems.size(), 8) << "the dialog read shows no sort items";

    // Saving through `Einstell` writes "1" for `LaufwerkInd`, showing that the dialog default, not
    // the start default, is what gets stored.
    Einstell(settings::current(), view, state);
    Registry registry;
    ASSERT_TRUE(registry.openKey(settings::key(), false));
    EXPECT_EQ(registry.readString(QStringLiteral("LaufwerkInd")), QStringLiteral("1"));
}

TEST_F(SettingsReadTest, TheDialogReadRaisesTheTypeError)
{
    storeNumber(QStringLiteral("Hidden"), 0);
    EXPECT_EQ(messageOf([] { settings::readForDialog(); }),
              QStringLiteral("Ungültiger Datentyp für 'Hidden'"));
    // `UserSQL` comes right after `Hidden` in the dialog order, so staying empty shows the read
    // stopped at the throw.
    EXPECT_TRUE(AutoSave) << "values read before it are read";
    EXPECT_TRUE(UserSQL.isEmpty()) << "values after it are not";
}

struct FolderCase {
    const char *stored;
    const char *expected; // "<data>" and "<work>" stand for those folders
};

TEST_F(SettingsReadTest, StoredDatabaseFoldersBecomeHostFolders)
{
    // drives.conf maps drive E: to a folder under the work dir; no other drive is mapped.
    const QString driveE = env.workDir() + QStringLiteral("E");
    ASSERT_TRUE(QDir().mkpath(driveE));
    QFile table(env.configDir() + QStringLiteral("drives.conf"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(QStringLiteral("mounttable=no\n[E:]\nfolder=%1\n").arg(driveE).toUtf8());
    table.close();

    // Drive letters and folder names match case-insensitively; C:\TEMP in any case maps to the
    // data dir; mapped drives get a trailing slash; the unmapped Q: gives an empty string; host
    // paths are kept and get a trailing slash; an empty value stays empty.
    const FolderCase cases[] = {
        {"C:\\TEMP\\", "<data>"},
        {"C:\\Temp\\", "<data>"},
        {"c:\\temp", "<data>"},
        {"E:\\Daten\\", "<work>E/Daten/"},
        {"e:\\Daten", "<work>E/Daten/"},
        {"E:\\", "<work>E/"},
        {"Q:\\Daten\\", ""},
        {"/srv/kv32/", "/srv/kv32/"},
        {"/srv/kv32", "/srv/kv32/"},
        {"", ""},
    };
    for (const FolderCase &c : cases) {
        QString expected = QString::fromUtf8(c.expected);
        expected.replace(QStringLiteral("<data>"), env.dataDir())
            .replace(QStringLiteral("<work>"), env.workDir());
        EXPECT_EQ(settings::databaseFolder(QString::fromUtf8(c.stored)), expected) << c.stored;
    }

    // The start read applies the same mapping to the stored folder.
    store(QStringLiteral("DatenbankPfad"), QStringLiteral("E:\\Daten\\"));
    RecordingSettingsView view;
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_EQ(DatenbankPfad, env.workDir() + QStringLiteral("E/Daten/"));
}

TEST_F(SettingsReadTest, FileToLoadIsWrittenAloneAndReadAtTheNextStart)
{
    store(QStringLiteral("Email"), QStringLiteral("jemand@example.org"));
    settings::writeFileToLoad(QStringLiteral("/home/anna/Kataloge/Spiele.db"));
    EXPECT_EQ(FileToLoad, QStringLiteral("/home/anna/Kataloge/Spiele.db"));
    Registry registry;
    ASSERT_TRUE(registry.openKey(settings::key(), false));
    // Email was stored beforehand, so exactly these two names show that `writeFileToLoad` wrote no
    // other setting.
    EXPECT_EQ(registry.valueNames(), (QStringList{"Email", "FileToLoad"}));

    // Cleared globals prove the next start read restores both values from the key.
    test::clearSettingsGlobals();
    RecordingSettingsView view;
    ASSERT_TRUE(settings::readAtStartAndRegisterExplorer(view));
    EXPECT_EQ(FileToLoad, QStringLiteral("/home/anna/Kataloge/Spiele.db"));
    EXPECT_EQ(Email, QStringLiteral("jemand@example.org"));
}

// Every value the settings dialog reads, with the default it takes from an empty key: each global is
// set to something else first, so a value read with a wrong default (or not read at all) shows.
TEST_F(SettingsReadTest, EveryDialogReadTakesItsDialogDefault)
{
    struct DialogValue {
        const char *name;
        std::function<QString()> global;
        std::function<void()> setOtherwise;
        QString dialogDefault;
    };
    // Each flag is set to the opposite of its dialog default, so a value the read skips stays
    // wrong.
    const auto flag = [](const char *name, std::atomic<bool> &global, bool on) {
        return DialogValue{name, [&global] { return flagText(global); }, [&global, on] { global = !on; },
                           on ? QStringLiteral("1") : QStringLiteral("0")};
    };
    // 7 is neither number's default.
    const auto number = [](const char *name, std::atomic<int> &global, int byDefault) {
        return DialogValue{name, [&global] { return QString::number(global); }, [&global] { global = 7; },
                           QString::number(byDefault)};
    };
    // `LaufwerkInd` defaults on here, unlike in the start read.
    const QList<DialogValue> values = {
        flag("AutoSave", AutoSave, true),
        flag("ASAender", ASAender, false),
        flag("ASZeit", ASZeit, true),
        number("AutoSaveValue", AutoSaveValue, 50),
        number("AutoSaveValueZeit", AutoSaveValueZeit, 10),
        flag("SekIndexActive", SekIndexActive, false),
        flag("ReadFilesBBS", ReadFilesBBS, false),
        flag("ReadFileIDDIZ", ReadFileIDDIZ, false),
        flag("ScanBackground", ScanBackground, true),
        flag("CreateLogFile", CreateLogFile, true),
        flag("ReadLastfile", ReadLastfile, true),
        flag("NoFun", NoFun, false),
        flag("Backup", Backup, true),
        flag("Hidden", Hidden, true),
        {"UserSQL", [] { return UserSQL; }, [] { UserSQL = QStringLiteral("SELECT 1"); },
         settings::defaultUserSql()},
        flag("DatentraegerNrInd", DatentraegerNrInd, true),
        flag("DatentraegerInd", DatentraegerInd, true),
        flag("LabelInd", LabelInd, false),
        flag("Gesamte_GroesseInd", Gesamte_GroesseInd, false),
        flag("Freier_SpeicherInd", Freier_SpeicherInd, true),
        flag("StatusInd", StatusInd, false),
        flag("KategorieInd", KategorieInd, true),
        flag("LaufwerkInd", LaufwerkInd, true),
    };
    for (const DialogValue &v : values)
        v.setOtherwise();
    // These four are set to markers because the dialog read must leave them unchanged.
    DatenbankPfad = QStringLiteral("/bleibt/");
    Email = QStringLiteral("bleibt@example.org");
    URL = QStringLiteral("https://bleibt.example.org/");
    FileToLoad = QStringLiteral("/bleibt/a.db");

    settings::readForDialog();
    for (const DialogValue &v : values)
        EXPECT_EQ(v.global(), v.dialogDefault) << v.name;
    EXPECT_EQ(DatenbankPfad, QStringLiteral("/bleibt/"));
    EXPECT_EQ(Email, QStringLiteral("bleibt@example.org"));
    EXPECT_EQ(URL, QStringLiteral("https://bleibt.example.org/"));
    EXPECT_EQ(FileToLoad, QStringLiteral("/bleibt/a.db"));
}
