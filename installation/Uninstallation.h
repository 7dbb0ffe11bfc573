#pragma once

#include "installation/InstallManifest.h"

#include <QString>

#include <functional>

namespace kv {

// What went wrong in removing the installed files; each names one of the uninstaller's messages.
struct UninstallProblems {
    bool manifestMissing = false; // no record of what setup installed: no file is removed
    bool folderKept = false;      // the help folder could not be removed
    bool menuKept = false;        // the menu group could not be removed whole
    bool desktopKept = false;     // a desktop integration file could not be removed
    bool foreignListed = false;   // the list names what setup never installs: left where it is
};

// Removes what setup installed into the program folder and the desktop, as its manifest lists it, and
// nothing else: the uninstaller itself stays; an entry naming anything but a place setup installs to,
// or a catalogue, backup or log whatever its place, is left alone (see installedPlaces); links are
// never followed; a file that has changed since setup wrote it is no longer setup's and stays; and a
// folder goes only when it is empty, deepest first, so a folder setup made where other programs keep
// theirs too stays while anything is in it. The manifest keeps what is left.
class Uninstallation {
public:
    // groupFolder: the menu group setup creates (menuGroup::groupFolder).
    Uninstallation(const QString &programFolder, const QString &groupFolder);

    // The name of the uninstaller in the program folder, which stays.
    static QString selfName();

    // The number of steps removeAll() reports.
    int stepCount() const;
    UninstallProblems removeAll(const std::function<void()> &step);

private:
    QString m_programFolder;
    QString m_groupFolder;
    InstallManifest m_manifest;
    QList<InstalledItem> m_items;
};

// Deletes the product's key with everything below it (kv32's settings and recent files), and the keys
// above it that this leaves empty; a key that is not there is nothing to delete. False when the registry
// cannot be changed.
bool deleteProductKey();

} // namespace kv
