#pragma once

#include "cataloguer/core/Log.h"
#include "cataloguer/settings/SettingsView.h"

#include <QString>

#include <atomic>

// The cataloguer's settings: string values in one key of HKEY_CURRENT_USER, held while the program runs
// in the globals below. The scan workers read the flags and numbers while they run, hence atomic; the
// texts are only used on the main thread, but for DatenbankPfad, which is set before a scan starts and
// read by it. All are zero (off, empty, 0) until the start read.

// Folder of the file list, ending in "/".
extern QString DatenbankPfad;
extern QString Email;
extern QString URL;
extern QString UserSQL;
extern QString FileToLoad;

extern std::atomic<bool> AutoSave;
extern std::atomic<bool> ASAender;
extern std::atomic<bool> ASZeit; // stored and shown; no autosave trigger consults it
extern std::atomic<int> AutoSaveValue;
extern std::atomic<int> AutoSaveValueZeit;
extern std::atomic<bool> SekIndexActive;
extern std::atomic<bool> ReadFilesBBS;
extern std::atomic<bool> ReadFileIDDIZ;
extern std::atomic<bool> ScanBackground;
extern std::atomic<bool> Hidden;
// CreateLogFile is the log's own switch (cataloguer/core/Log.h), set from here.
extern std::atomic<bool> ReadLastfile;
extern std::atomic<bool> NoFun;
extern std::atomic<bool> Backup;
extern std::atomic<bool> DatentraegerNrInd;
extern std::atomic<bool> DatentraegerInd;
extern std::atomic<bool> LabelInd;
extern std::atomic<bool> Gesamte_GroesseInd;
extern std::atomic<bool> Freier_SpeicherInd;
extern std::atomic<bool> StatusInd;
extern std::atomic<bool> KategorieInd;
extern std::atomic<bool> LaufwerkInd;

namespace kv {

class CatalogueState;

// The values the settings dialog hands to Einstell, named as the settings they become.
struct SettingsValues {
    QString DatenbankPfad; // as the dialog completed it (ends in "/")
    int AutoSaveValue = 50;
    int AutoSaveValueZeit = 10;
    QString UserSQL;
    bool AutoSave = false;
    bool ASAender = false;
    bool ASZeit = false;
    bool SekIndexActive = false;
    bool Backup = false;
    bool Hidden = false;
    bool ReadFilesBBS = false;
    bool ReadFileIDDIZ = false;
    bool CreateLogFile = false;
    bool ScanBackground = false;
    bool ReadLastfile = false;
    bool NoFun = false;
    bool DatentraegerNrInd = false;
    bool DatentraegerInd = false;
    bool LabelInd = false;
    bool Gesamte_GroesseInd = false;
    bool Freier_SpeicherInd = false;
    bool StatusInd = false;
    bool KategorieInd = false;
    bool LaufwerkInd = false;

    bool operator==(const SettingsValues &) const = default;
};

namespace settings {

// "\Software\Kelvarimondex/32 für Windows\Settings" under HKEY_CURRENT_USER.
QString key();
QString defaultEmail();
QString defaultUrl();
QString defaultUserSql(); // the read default of "UserSQL"

// A stored "DatenbankPfad" as a folder of this host, ending in "/": the old default "C:\TEMP\" (any
// case, with or without the backslash) is the data folder (created when missing); another Windows path
// goes through the drive table, and one on a drive the table does not know gives an empty text, so the
// user is asked for the folder before the first scan; a host path gets its "/"; empty stays empty.
QString databaseFolder(const QString &stored);

// The main window's start block. First the start read into the globals, in the stored order, setting
// the autosave interval after "AutoSaveValueZeit" and the sort items' visibility at the end; then the
// Explorer registration with the same registry object. A failure anywhere (a value of a non-string
// registry type, a hive that cannot be read) ends the block: what was read before it stays read, the rest
// keeps its zero state, the log line "Fehler beim Schreiben/Lesen der Registry: FormCreate" is written and
// false returned; nothing is raised. A damaged settings file is read for what it still holds, the rest
// taking the start defaults; its damaged lines are logged and shown once in a warning box, the file is
// never written, the Explorer entries are written all the same, and false is returned.
bool readAtStartAndRegisterExplorer(SettingsView &view);

// The log's switch "CreateLogFile" alone, read ahead of the start read so that what the start says before
// it (making the undo table) reaches the log as well; the start read then decides the switch for the run.
// A settings file that cannot be read leaves the log off; nothing is raised, written or reported here.
void readLogSwitch();

// The read when the settings dialog opens: every value but "DatenbankPfad", "Email", "URL" and
// "FileToLoad", with the dialog defaults ("LaufwerkInd" on). Raises kv::Error as the start read does.
void readForDialog();

// The globals as a dialog would show them.
SettingsValues current();

// Writes "FileToLoad" (and sets the global): the catalogue just opened or created.
void writeFileToLoad(const QString &path);

// True when the file list "kv32list.db" (in any case) lies in DatenbankPfad.
bool fileListExists();

// The autosave interval for a number of minutes: 0 (no timer) for 0 or less, at most what a timer takes.
int autoSaveInterval(int minutes);

} // namespace settings
} // namespace kv

// The settings dialog's "&OK": takes the values into the globals, applies them to the main window (whose
// search menu shows without a file list while a catalogue is open) and writes them. Errors are not
// caught: what was written stays written.
void Einstell(const kv::SettingsValues &values, kv::SettingsView &view, const kv::CatalogueState &state);
