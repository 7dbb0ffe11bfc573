#pragma once

#include "platform/DialogService.h"

#include <QString>

namespace kv {

// What a scan shows and asks while it runs: the scan window, the main window's menus and progress bar,
// message boxes, the settings dialog, and the catalogue records taken from descriptions. The scan calls
// it from its worker thread; an implementation carries each step out on the main thread and returns
// when it is done (a question returns its answer). Only the status line and the counters may be shown
// a moment later, the latest text winning, so that a walk over many thousands of files never waits
// for the screen.
class ScanView {
public:
    // The scan window's buttons: "&Start" with the drive box, "&Schließen" and "&Abbrechen".
    enum class WindowState {
        Idle,        // start and drive box enabled, "&Schließen" shown, "&Abbrechen" hidden
        Scanning,    // start and drive box disabled, "&Abbrechen" shown and focused
        Asking,      // start and drive box disabled, neither button shown
        CancelAsked, // start and drive box disabled, "&Schließen" shown
        IndexFailed, // the drive box enabled, "&Schließen" shown, the start still disabled
    };

    virtual ~ScanView() = default;

    // ShowScanStatus: the status line of the scan window.
    virtual void status(const QString &text) = 0;
    // "Neue Dateien:" and "Anzahl der Dateien:".
    virtual void counts(int newFiles, int total) = 0;
    virtual void windowState(WindowState state) = 0;
    virtual void closeScanWindow() = 0;
    // The main window, the scan window and the record editor go while the indexes are built.
    virtual void hideWindowsForIndexing() = 0;
    virtual void showWindowsAfterIndexing() = 0;

    // The menu items a scan touches: "&Datei suchen..." and "Datei suchen..." hidden with "&Suchen"
    // shown as given; "&Datei suchen..." alone shown; "&Suchen" and both items shown.
    virtual void hideFileSearch(bool searchMenuVisible) = 0;
    virtual void showFileSearchItem() = 0;
    virtual void showSearchMenus() = 0;

    virtual MessageBoxButton box(MessageBoxKind kind, const QString &text) = 0;
    virtual void showSettingsDialog() = 0;

    // The main window's progress bar, while a FILES.BBS is read.
    virtual void progressStart(int maximum) = 0;
    virtual void progressStep() = 0;
    virtual void progressEnd() = 0;

    // hinzu2: one catalogue record from a description. Failures go to the caller.
    virtual void addDescription(const QString &name, const QString &memo) = 0;
    // Writes the description record hinzu2 left pending into the catalogue, so that a scan knows its
    // descriptions are there. Failures go to the caller. A scan whose pending record the catalogue's
    // next step writes (the scan window's) leaves it so.
    virtual void writeDescriptions() {}

    // Lets queued messages run (a scan on the main thread); nothing for a scan in a worker.
    virtual void letMessagesRun() = 0;

    // True once the program is ending (a termination signal): no question is asked and no index built.
    virtual bool ending() const { return false; }
};

} // namespace kv
