/*
 * Holds the cataloguer's settings in globals and moves them between those globals, the settings
 * key of the current user's registry and the settings dialog. A read takes the whole hive once and
 * answers each value through a StoredValues lookup. text, flag and number turn a missing or
 * unparsable value into its default, but a value of a non-string type makes text (and so flag)
 * throw, which ends the read at that value. The start read, the dialog read, current and Einstell
 * all walk the same indexFlags table, so the eight index flags keep one order and one stored name
 * everywhere. Einstell writes through a Registry object, and writeFileToLoad writes through a
 * RegIniFile.
 */
#include "cataloguer/settings/Settings.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/ProgramDir.h"
#include "platform/DialogService.h"
#include "platform/DriveTable.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Product.h"
#include "platform/RegIniFile.h"
#include "platform/RegistryHive.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <functional>
#include <optional>

QString DatenbankPfad;
QString Email;
QString URL;
QString UserSQL;
QString FileToLoad;

std::atomic<bool> AutoSave{false};
std::atomic<bool> ASAender{false};
std::atomic<bool> ASZeit{false};
std::atomic<int> AutoSaveValue{0};
std::atomic<int> AutoSaveValueZeit{0};
std::atomic<bool> SekIndexActive{false};
std::atomic<bool> ReadFilesBBS{false};
std::atomic<bool> ReadFileIDDIZ{false};
std::atomic<bool> ScanBackground{false};
std::atomic<bool> Hidden{false};
std::atomic<bool> ReadLastfile{false};
std::atomic<bool> NoFun{false};
std::atomic<bool> Backup{false};
std::atomic<bool> DatentraegerNrInd{false};
std::atomic<bool> DatentraegerInd{false};
std::atomic<bool> LabelInd{false};
std::atomic<bool> Gesamte_GroesseInd{false};
std::atomic<bool> Freier_SpeicherInd{false};
std::atomic<bool> StatusInd{false};
std::atomic<bool> KategorieInd{false};
std::atomic<bool> LaufwerkInd{false};

namespace kv::settings {
namespace {

// One index flag's row: its stored name, its global, the matching SettingsValues member used by
// current and Einstell, the default of the start read and of the dialog read, and the object name
// of its sort item. The two defaults differ only for LaufwerkInd, which is off at start and on in
// the dialog.
struct IndexFlag {
    const char *name;
    std::atomic<bool> *global;
    bool SettingsValues::*value;
    bool startDefault;
    bool dialogDefault;
    const char *sortItem; // in KVDBPopup
};

// In the order they are read and written.
const IndexFlag indexFlags[] = {
    {"DatentraegerNrInd", &DatentraegerNrInd, &SettingsValues::DatentraegerNrInd, true, true,
     "DatentraegerNr1"},
    {"DatentraegerInd", &DatentraegerInd, &SettingsValues::DatentraegerInd, true, true, "Datentraeger1"},
    {"LabelInd", &LabelInd, &SettingsValues::LabelInd, false, false, "Label1"},
    {"Gesamte_GroesseInd", &Gesamte_GroesseInd, &SettingsValues::Gesamte_GroesseInd, false, false,
     "Gesamte_Groesse1"},
    {"Freier_SpeicherInd", &Freier_SpeicherInd, &SettingsValues::Freier_SpeicherInd, true, true,
     "Freier_Speicher1"},
    {"StatusInd", &StatusInd, &SettingsValues::StatusInd, false, false, "Status1"},
    {"KategorieInd", &KategorieInd, &SettingsValues::KategorieInd, true, true, "Kategorie1"},
    {"LaufwerkInd", &LaufwerkInd, &SettingsValues::LaufwerkInd, false, true, "Laufwerk1"},
};

// Where a read finds the stored values of the settings key: in the hive read once for the whole read (a
// registry object would read the file again for every value), or in what a damaged hive still holds.
// Nothing when the value is not stored.
using StoredValues = std::function<std::optional<RegistryValue>(const QString &name)>;

// Finds the settings key once by splitting key() on backslashes and skipping empty parts, so a
// leading backslash makes no empty first step. The lambda captures only the node pointer, so root
// must outlive the returned function. When the key is missing, every lookup gives nothing.
StoredValues valuesOf(const RegistryNode &root)
{
    const RegistryNode *settings = root.find(key().split(u'\\', Qt::SkipEmptyParts));
    return [settings](const QString &name) -> std::optional<RegistryValue> {
        const RegistryValue *value = settings != nullptr ? settings->value(name) : nullptr;
        if (value == nullptr)
            return std::nullopt;
        return *value;
    };
}

// Both string types count as text, so a value stored as an expandable string reads like a plain
// one.
bool isText(const RegistryValue &value)
{
    return value.type == RegistryType::String || value.type == RegistryType::ExpandString;
}

// A missing value gives the default, but a stored value of any non-string type throws kv::Error
// naming it instead of falling back, and that ends whichever read called it.
QString text(const StoredValues &stored, const char *name, const QString &defaultValue)
{
    const std::optional<RegistryValue> value = stored(QLatin1String(name));
    if (!value)
        return defaultValue;
    if (!isText(*value))
        throw Error(QStringLiteral("Ungültiger Datentyp für '%1'").arg(QLatin1String(name)));
    return value->text;
}

// Goes through text, so a non-string value throws here too. A missing value reaches toInteger as
// an empty text, and anything toInteger cannot parse gives defaultValue. A parsed number sets the
// flag when it is nonzero: "0" clears it, while "1" and "2" both set it.
void flag(const StoredValues &stored, const char *name, std::atomic<bool> &global, bool defaultValue)
{
    const QString storedText = text(stored, name, QString());
    bool ok = false;
    const int value = RegIniFile::toInteger(storedText, &ok);
    global = ok ? value != 0 : defaultValue;
}

// Numbers never fail: a value of another registry type counts as not a number.
void number(const StoredValues &stored, const char *name, std::atomic<int> &global, int defaultValue)
{
    // read stays 0 for a missing or non-text value, but ok stays false then, so the default wins
    // rather than 0. For example, an AutoSaveValue stored as a non-string type gives 50 at start.
    const std::optional<RegistryValue> value = stored(QLatin1String(name));
    bool ok = false;
    const int read = value && isText(*value) ? RegIniFile::toInteger(value->text, &ok) : 0;
    global = ok ? read : defaultValue;
}

// Shows each sort item exactly when its index flag is on, so it must run after the flags are set;
// both the start read and Einstell call it after their flag loops.
void showSortItems(SettingsView &view)
{
    for (const IndexFlag &f : indexFlags)
        view.setSortItemVisible(QLatin1String(f.sortItem), *f.global);
}

// Assigns each global as it goes, so an exception from a non-string value leaves the earlier
// globals read and the later ones untouched. The view gets the autosave interval right after
// AutoSaveValueZeit and the sort items only at the end, so a read that stops before those steps
// leaves that view state unchanged.
void readAtStart(const StoredValues &ini, SettingsView &view)
{
    // The log's switch may have been read ahead: this read decides it, so one that stops before it leaves
    // the log off as it leaves every later setting.
    CreateLogFile = false;
    // The default is the old "C:\TEMP\" text, which databaseFolder maps to the data folder on its
    // drive-path branch, so a start without stored settings gets a usable folder.
    DatenbankPfad = databaseFolder(text(ini, "DatenbankPfad", QStringLiteral("C:\\TEMP\\")));
    Email = text(ini, "Email", defaultEmail());
    URL = text(ini, "URL", defaultUrl());
    UserSQL = text(ini, "UserSQL", defaultUserSql());
    flag(ini, "AutoSave", AutoSave, true);
    flag(ini, "ASAender", ASAender, false);
    flag(ini, "ASZeit", ASZeit, true);
    number(ini, "AutoSaveValue", AutoSaveValue, 50);
    number(ini, "AutoSaveValueZeit", AutoSaveValueZeit, 10);
    view.setAutoSaveInterval(autoSaveInterval(AutoSaveValueZeit));
    flag(ini, "SekIndexActive", SekIndexActive, false);
    flag(ini, "ReadFilesBBS", ReadFilesBBS, false);
    flag(ini, "ReadFileIDDIZ", ReadFileIDDIZ, false);
    flag(ini, "ScanBackground", ScanBackground, true);
    flag(ini, "Hidden", Hidden, true);
    flag(ini, "CreateLogFile", CreateLogFile, true);
    flag(ini, "ReadLastfile", ReadLastfile, true);
    FileToLoad = text(ini, "FileToLoad", QString());
    flag(ini, "NoFun", NoFun, false);
    flag(ini, "Backup", Backup, true);
    for (const IndexFlag &f : indexFlags)
        flag(ini, f.name, *f.global, f.startDefault);
    showSortItems(view);
}

// Flags are stored as the strings "1" and "0" rather than as a numeric registry type, because
// every read goes through text and would throw on any other type.
void writeFlag(Registry &registry, const char *name, bool value)
{
    registry.writeString(QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Numbers are stored as decimal text for the same reason; stored as another type, number would
// silently fall back to its default.
void writeNumber(Registry &registry, const char *name, int value)
{
    registry.writeString(QLatin1String(name), QString::number(value));
}

// The start on a damaged settings file (garbage, text that is not UTF-8, a missing header): the program
// runs on the values the file still holds and the defaults for the rest, says once which lines are
// damaged (and logs them), and never writes the file.
void readDamagedAtStartAndRegisterExplorer(const RegistryNode &readable, const QStringList &problems,
                                           SettingsView &view)
{
    // Any exception stops only the value read; the log lines, the warning box and the Explorer
    // registration still follow.
    try {
        readAtStart(valuesOf(readable), view);
    } catch (const std::exception &) {
        // A value of another type ends the read there, as it does in a sound file.
    }
    // The same log line as a failed ordinary start is written first, then each damaged line on its
    // own line.
    WriteLog(QStringLiteral("Fehler beim Schreiben/Lesen der Registry: FormCreate"));
    for (const QString &problem : std::as_const(problems))
        WriteLog(problem);
    // At most five damaged lines go into the box, plus a count for the rest: with 8 problems the
    // box shows five lines and "… und 3 weitere beschädigte Zeilen.".
    constexpr qsizetype shown = 5;
    QString listed = problems.mid(0, shown).join(u'\n');
    if (problems.size() > shown)
        listed += QStringLiteral("\n… und %1 weitere beschädigte Zeilen.").arg(problems.size() - shown);
    dialogs().showBox(
        MessageBoxKind::WarningOk,
        QStringLiteral("Die Einstellungen sind beschädigt:\n%1\n\nKelvarimondex/32 arbeitet mit "
                       "den lesbaren Einstellungen und den Voreinstellungen weiter. Die Datei "
                       "wird nicht verändert; Einstellungen werden erst wieder gespeichert, "
                       "wenn sie repariert oder entfernt ist.")
            .arg(listed));
    // The Explorer registration uses a registry object of its own on the classes root rather than
    // the settings key, and a failure there is only logged.
    try {
        Registry classes(RootKey::ClassesRoot);
        view.registerWithExplorer(classes);
    } catch (const std::exception &) {
        WriteLog(QStringLiteral("Fehler beim Schreiben/Lesen der Registry: FormCreate"));
    }
}

} // namespace

// Every read and write here goes to the key the product definition gives.
QString key()
{
    return product::settingsKey();
}

QString defaultEmail()
{
    return product::makerEmail();
}

QString defaultUrl()
{
    return product::makerUrl();
}

// The query keeps its %1 placeholder unfilled; nothing here substitutes it.
QString defaultUserSql()
{
    return QStringLiteral("SELECT Name, Datentraeger, DatentraegerNr, Kategorie FROM %1 where Kategorie<>''");
}

// Handles three cases after the empty one. A path that is not a drive path only gains its trailing
// separator. A drive path is stripped of trailing backslashes and compared case-insensitively with
// C:\TEMP, so "c:\temp\\" also matches and yields the data folder, which is created first. Any
// other drive path goes through the drive table, loaded anew on each call, and an empty host path
// stays empty instead of becoming a lone separator.
QString databaseFolder(const QString &stored)
{
    if (stored.isEmpty())
        return stored;
    if (!DriveTable::isDrivePath(stored))
        return paths::includeTrailingSeparator(stored);
    QString bare = stored;
    while (bare.endsWith(QLatin1Char('\\')))
        bare.chop(1);
    if (bare.compare(QLatin1String("C:\\TEMP"), Qt::CaseInsensitive) == 0) {
        // The old default folder always existed; its stand-in should too before the first scan.
        const QString folder = folders::dataDir();
        folders::forceDirectories(folder);
        return folder;
    }
    const QString host = DriveTable::load().hostPath(stored);
    return host.isEmpty() ? host : paths::includeTrailingSeparator(host);
}

// First reads the hive tolerantly to learn of damaged lines; only an empty problem list leads to
// the ordinary path. That path reuses the hive if it was read and otherwise reads it strictly, so
// a file that could not be read at all surfaces as an exception in the second try and is logged
// there. The RegIniFile is made on key() before the values are read, the same object serves the
// Explorer registration, and closeKey runs on both success and failure.
bool readAtStartAndRegisterExplorer(SettingsView &view)
{
    QStringList problems;
    std::unique_ptr<RegistryNode> stored;
    try {
        stored = RegistryHive(RootKey::CurrentUser).readReadable(problems);
    } catch (const Error &) {
        // A file that cannot be read at all is reported by the ordinary read below.
    }
    // A damaged file takes the separate path and returns false even when everything readable was
    // taken in, so the caller learns the start read was not clean.
    if (!problems.isEmpty()) {
        readDamagedAtStartAndRegisterExplorer(*stored, problems, view);
        return false;
    }
    std::unique_ptr<RegIniFile> ini;
    try {
        ini = std::make_unique<RegIniFile>(key());
        if (!stored)
            stored = RegistryHive(RootKey::CurrentUser).read();
        readAtStart(valuesOf(*stored), view);
        view.registerWithExplorer(*ini);
        ini->closeKey();
        return true;
    } catch (const std::exception &) {
        // ini is null when its own construction threw, so only an object that was actually made is
        // closed.
        if (ini)
            ini->closeKey();
        WriteLog(QStringLiteral("Fehler beim Schreiben/Lesen der Registry: FormCreate"));
        return false;
    }
}

// Uses the tolerant hive read, so a damaged file still yields its switch. Any exception leaves
// CreateLogFile as it was, while a missing or unparsable value turns the log on through the
// default true.
void readLogSwitch()
{
    try {
        QStringList problems;
        const std::unique_ptr<RegistryNode> stored =
            RegistryHive(RootKey::CurrentUser).readReadable(problems);
        flag(valuesOf(*stored), "CreateLogFile", CreateLogFile, true);
    } catch (const std::exception &) {
        // The start read meets the same failure and logs it once it knows whether to.
    }
}

// Reads strictly, so a damaged file or a non-string value throws out to the caller after the
// globals before it were set. Unlike the start read, it changes no view state and leaves
// DatenbankPfad, Email, URL and FileToLoad as they were. Its order differs (Hidden comes after
// Backup), which matters only for where a failing value stops the read.
void readForDialog()
{
    // The settings key is made when it is missing, as every settings read does.
    const RegIniFile registry(key());
    const std::unique_ptr<RegistryNode> stored = RegistryHive(RootKey::CurrentUser).read();
    const StoredValues ini = valuesOf(*stored);
    flag(ini, "AutoSave", AutoSave, true);
    flag(ini, "ASAender", ASAender, false);
    flag(ini, "ASZeit", ASZeit, true);
    number(ini, "AutoSaveValue", AutoSaveValue, 50);
    number(ini, "AutoSaveValueZeit", AutoSaveValueZeit, 10);
    flag(ini, "SekIndexActive", SekIndexActive, false);
    flag(ini, "ReadFilesBBS", ReadFilesBBS, false);
    flag(ini, "ReadFileIDDIZ", ReadFileIDDIZ, false);
    flag(ini, "ScanBackground", ScanBackground, true);
    flag(ini, "CreateLogFile", CreateLogFile, true);
    flag(ini, "ReadLastfile", ReadLastfile, true);
    flag(ini, "NoFun", NoFun, false);
    flag(ini, "Backup", Backup, true);
    flag(ini, "Hidden", Hidden, true);
    UserSQL = text(ini, "UserSQL", defaultUserSql());
    for (const IndexFlag &f : indexFlags)
        flag(ini, f.name, *f.global, f.dialogDefault);
}

// Copies each global into a fresh SettingsValues, with the index flags going through the table's
// member pointers; Email, URL and FileToLoad have no field and are not copied.
SettingsValues current()
{
    SettingsValues v;
    v.DatenbankPfad = DatenbankPfad;
    v.AutoSaveValue = AutoSaveValue;
    v.AutoSaveValueZeit = AutoSaveValueZeit;
    v.UserSQL = UserSQL;
    v.AutoSave = AutoSave;
    v.ASAender = ASAender;
    v.ASZeit = ASZeit;
    v.SekIndexActive = SekIndexActive;
    v.Backup = Backup;
    v.Hidden = Hidden;
    v.ReadFilesBBS = ReadFilesBBS;
    v.ReadFileIDDIZ = ReadFileIDDIZ;
    v.CreateLogFile = CreateLogFile;
    v.ScanBackground = ScanBackground;
    v.ReadLastfile = ReadLastfile;
    v.NoFun = NoFun;
    for (const IndexFlag &f : indexFlags)
        v.*f.value = *f.global;
    return v;
}

// The global is set before the key is opened, so it holds the path even if opening or writing
// throws.
void writeFileToLoad(const QString &path)
{
    FileToLoad = path;
    RegIniFile ini(key());
    ini.writeString(QString(), QStringLiteral("FileToLoad"), path);
}

// Lists hidden and system files too, so such a file list still counts; a missing folder lists
// nothing and so gives false.
bool fileListExists()
{
    if (DatenbankPfad.isEmpty())
        return false;
    // The file list's name was never case-sensitive; whichever spelling created it counts.
    const QStringList files = QDir(DatenbankPfad).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (name.compare(QLatin1String("kv32list.db"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Multiplies in 64 bits and clamps to INT_MAX, so large minute counts cannot overflow. For
// example, 10 minutes give 600000 ms, while 40000 minutes would give 2400000000 and are cut to
// 2147483647.
int autoSaveInterval(int minutes)
{
    if (minutes <= 0)
        return 0;
    return int(std::min<qint64>(qint64(minutes) * 60000, INT_MAX));
}

} // namespace kv::settings

// Works in three stages: the globals (setting the autosave interval right after the minutes and
// making the database folder), then the sort items, then the registry writes. If the key cannot be
// opened, the globals and the view have already changed when Error is raised, but nothing has been
// written. After the writes, the indexes are remade and the search menu is set from whether the
// file list exists in the folder just stored.
void Einstell(const kv::SettingsValues &values, kv::SettingsView &view, const kv::CatalogueState &state)
{
    using namespace kv;
    Registry registry(RootKey::CurrentUser);

    DatenbankPfad = values.DatenbankPfad;
    AutoSaveValue = values.AutoSaveValue;
    AutoSaveValueZeit = values.AutoSaveValueZeit;
    view.setAutoSaveInterval(settings::autoSaveInterval(AutoSaveValueZeit));
    UserSQL = values.UserSQL;
    AutoSave = values.AutoSave;
    ASAender = values.ASAender;
    ASZeit = values.ASZeit;

    // A folder the system refuses to create is not reported (the scans report the missing file list);
    // having no folder at all to create is.
    if (DatenbankPfad.isEmpty())
        WriteLog(QStringLiteral("Datenbankpfad konnte nicht angelegt werden: Einstell"));
    else if (!QFileInfo(DatenbankPfad).isDir())
        folders::forceDirectories(DatenbankPfad);

    SekIndexActive = values.SekIndexActive;
    Backup = values.Backup;
    Hidden = values.Hidden;
    ReadFilesBBS = values.ReadFilesBBS;
    ReadFileIDDIZ = values.ReadFileIDDIZ;
    CreateLogFile = values.CreateLogFile;
    ScanBackground = values.ScanBackground;
    ReadLastfile = values.ReadLastfile;
    NoFun = values.NoFun;
    // The index flags are copied through the same table the reads use, so stored and read names
    // always match.
    for (const auto &f : settings::indexFlags)
        *f.global = values.*f.value;

    settings::showSortItems(view);

    if (!registry.openKey(settings::key(), true))
        throw Error(
            QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht geöffnet werden.").arg(settings::key()));
    registry.writeString(QStringLiteral("UserSQL"), UserSQL);
    registry.writeString(QStringLiteral("DatenbankPfad"), DatenbankPfad);
    settings::writeFlag(registry, "AutoSave", AutoSave);
    settings::writeNumber(registry, "AutoSaveValue", AutoSaveValue);
    settings::writeFlag(registry, "ASAender", ASAender);
    settings::writeFlag(registry, "ASZeit", ASZeit);
    settings::writeNumber(registry, "AutoSaveValueZeit", AutoSaveValueZeit);
    settings::writeFlag(registry, "SekIndexActive", SekIndexActive);
    settings::writeFlag(registry, "CreateLogFile", CreateLogFile);
    settings::writeFlag(registry, "ReadLastfile", ReadLastfile);
    settings::writeFlag(registry, "NoFun", NoFun);
    settings::writeFlag(registry, "Backup", Backup);
    settings::writeFlag(registry, "ReadFilesBBS", ReadFilesBBS);
    settings::writeFlag(registry, "ReadFileIDDIZ", ReadFileIDDIZ);
    settings::writeFlag(registry, "ScanBackground", ScanBackground);
    settings::writeFlag(registry, "Hidden", Hidden);
    for (const auto &f : settings::indexFlags)
        settings::writeFlag(registry, f.name, *f.global);

    // Runs after the flags are both set and stored, so the indexes follow the new flags.
    view.makeIndizes();

    if (settings::fileListExists())
        view.setSearchMenuVisible(true, true);
    else
        view.setSearchMenuVisible(state.CatalogueOpen(), false);
    registry.closeKey();
}
