#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DriveTable;

// The program's command line as the main window reads it when it is first shown, and as closing and
// the scans consult it: argument 1 is a word ("SCANALL", "DRIVE", "DIR") or a catalogue file,
// argument 2 the path of "DRIVE" and "DIR", argument 3 the closing word "CLOSE". Words and extensions
// compare without regard to case.
namespace commandLine {

// The arguments the program was started with, the program file first.
QStringList arguments();
// Puts other arguments in their place for the rest of the run (a window made inside a test program).
void setArguments(const QStringList &arguments);
// Takes main's arguments by their bytes: a path whose name is not UTF-8 keeps them, in the stored form
// of file names (storedFileName), where the application's own arguments would lose them.
void takeArguments(int argc, char *argv[]);

// Argument n (1 to 3) upper-cased; empty when missing.
QString word(int n);

// Runs that end by themselves: "SCANALL", or "CLOSE" as the third word. Closing such a run asks
// nothing and offers no save.
bool closesItself();
// Runs started with "DRIVE" or "DIR": scans from the scan window then show no path and no counters.
bool startedForExplorerScan();
// Runs asked to scan: "SCANALL", "DRIVE" or "DIR".
bool asksToScan();

// The path a "DRIVE" or "DIR" scan walks, as the file list records it: a drive path ("E:\SPIELE").
// A host folder ("/media/anna/CD/SPIELE", or relative to the current folder) is made absolute, given
// its real name (links resolved) and turned into the drive path of the drive it lies on. A drive path
// ("e:\SPIELE") is taken as it is, its letter in upper case. Names are taken by their bytes: a host folder
// given in the stored form of file names (storedFileName) gives a drive path in that form. Empty for an empty
// argument and for a "DIR" folder that does not exist (as a folder without a long form gives none); a host
// path that lies on no drive stays a host path, whose first character then names no drive.
QString scanPath(const QString &firstWord, const QString &argument, const DriveTable &drives);

// The full path of the catalogue named by argument 1 when its extension is ".db" or ".kv" (any case)
// and the file exists; empty otherwise. The argument's own folder counts (a file manager passes full
// paths), relative names are taken from the current folder, and links are resolved. Names are taken by
// their bytes, in the stored form of file names, as for scanPath.
QString catalogueArgument(const QString &argument);

// True when the program runs without a screen anybody could look at (QT_QPA_PLATFORM offscreen or
// minimal): a run that should have ended by itself then cannot wait for the user.
bool withoutScreen();
// Before the application exists, from main's arguments: a run that ends by itself and finds no display
// to show on (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, as under cron) runs without a screen
// instead of failing to start. Any other run needs its window: false then, once fail() has said that the
// window cannot be shown.
bool leaveOutTheScreenWithoutADisplay(int argc, char *argv[]);

// Lives while the application is made: a display that does not answer (DISPLAY names none that runs)
// ends the program there with status 1, once fail() has said that the window cannot be shown, in place of
// Qt's abort. What Qt says meanwhile is held back and, when the display answered, handed to the message
// handler in place before.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;
};

// Why a run did not do what its command line asked, on standard error ("kv32: " and the reason; a name
// in the stored form of file names by its bytes).
void tell(const QString &reason);
// The same for a run that ends by itself: also makes the program's exit status 1.
void fail(const QString &reason);
// The exit status the run has earned: 1 after fail(), else 0.
int exitStatus();

} // namespace commandLine
} // namespace kv
