#pragma once

#include <QString>

namespace kv {

class CatalogueState;
class StatusBarSigns;
class Table;

// What the scans ask of the main window besides its status bar, each carried out on the main thread:
// the catalogue record from a description (hinzu2), the settings dialog, the scan window's "&Abbrechen"
// and "&Schließen" steps, the search menu's items, and leaving the screen with every tool window while
// the file list's indexes are built.
class ScanCommands {
public:
    virtual ~ScanCommands() = default;

    // One catalogue record from a description a scan found. Failures go to the caller.
    virtual void hinzu2(const QString &name, const QString &memo) = 0;
    // Writes the record hinzu2 left pending. Failures go to the caller.
    virtual void writePendingDescription() = 0;
    virtual void Einstellungen1Click() = 0;
    // "&Abbrechen": the walk stops before its next entry. "&Schließen": the program folder becomes the
    // current folder.
    virtual void Abbruch() = 0;
    virtual void ChangeDrive() = 0;

    // The main menu's "&Suchen" and the two file-search items ("&Datei suchen..." in it and "Datei
    // suchen..." in the context menu); "&Datei suchen..." alone.
    virtual void setSearchMenuVisible(bool searchMenu, bool fileSearchItems) = 0;
    virtual void showFileSearchItem() = 0;

    // An open file search closes its query and the file list and gives the file list back, for a scan; it
    // takes it again on its next activation.
    virtual void fileSearchLetsGo() = 0;

    // The main window and every tool window shown go while the indexes are built, and come back after.
    virtual void hideWindowsForIndexing() = 0;
    virtual void showWindowsAfterIndexing() = 0;
};

// What the scan window and its scans work with: the state (the scan flags), the main window's file list
// table (counted by the window, closed while a scan holds the file), the status bar's signs and the main
// window's commands.
struct ScanLinks {
    CatalogueState &state;
    Table &fileList;
    StatusBarSigns &signs;
    ScanCommands &commands;
};

} // namespace kv
