#pragma once

#include "installation/InstallManifest.h"

#include <QString>

// The folders setup makes outside the program folder, listed so that uninstall takes away exactly
// those again and leaves every folder that was there before.
namespace kv::madeFolders {

// Creates folder with the folders missing on the way and lists each one it made below $XDG_DATA_HOME
// or $XDG_CONFIG_HOME as kind, outermost first, right after making it (an interrupted run still lists
// what it made). The base folders themselves are the desktop's: made when missing, never listed. Raises
// kv::Error naming the folder that cannot be made or the manifest that cannot be written.
void make(const QString &folder, InstalledKind kind, InstallManifest &manifest);

} // namespace kv::madeFolders
