#pragma once

#include "installation/InstallManifest.h"

#include <QString>
#include <QStringList>

// Where setup puts things, so that uninstall removes nothing else whatever its list says: the list lies
// in the program folder, where anybody who can write there can change it.
namespace kv::installedPlaces {

// The folders below which setup installs outside the program folder, each ending in "/":
// $XDG_DATA_HOME and $XDG_CONFIG_HOME. They are the desktop's: never removed themselves.
QStringList baseFolders();

// True when item lies where setup installs an item of its kind: a program file of the set or a file of
// the help folder; the help folder; an entry of the menu group, its menu file and directory entry; the
// menu group; a file of ours in a file manager's drop-in folder and the folders on the way to one; a
// folder below a base folder on the way to the menu group, to the menu file, to the directory entry,
// to the engine's folder or to the registry's, or that folder itself. groupFolder is the menu group (see
// menuGroup::groupFolder).
bool isSetupsPlace(const InstalledItem &item, const QString &groupFolder);

// True for what kv32 and the user keep: catalogues with SQLite's side files, KV and tree files, dBase
// exports, the log, the check file, anything in a backup folder, the manifest itself, the copies a
// crash left behind. Never removed.
bool isUsersData(const QString &path);

} // namespace kv::installedPlaces
