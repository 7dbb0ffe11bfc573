#pragma once

#include <QString>

namespace kv {

class Registry;

// What reading and storing the settings change in the main window, which owns the autosave timer and
// the menus. The main window implements it; the settings code never touches a widget itself.
class SettingsView {
public:
    virtual ~SettingsView() = default;

    // AutoSaveTimer's interval in milliseconds; 0 means no timer-driven autosave (stop the timer: a
    // QTimer with interval 0 would fire continuously).
    virtual void setAutoSaveInterval(int milliseconds) = 0;
    // One of the eight sort items of KVDBPopup, named by its object name ("DatentraegerNr1" ...).
    virtual void setSortItemVisible(const QString &itemName, bool visible) = 0;
    // The catalogue's secondary indexes made to match the eight index flags (while one is open).
    virtual void makeIndizes() = 0;
    // The main menu's "&Suchen" menu, and the two file-search items ("&Datei suchen..." in it and
    // "Datei suchen..." in the context menu).
    virtual void setSearchMenuVisible(bool searchMenu, bool fileSearchItems) = 0;
    // The Explorer's commands and file classes written after the start read, through the registry object
    // the read used; raises kv::Error when they cannot be written.
    virtual void registerWithExplorer(Registry &registry) = 0;
};

} // namespace kv
