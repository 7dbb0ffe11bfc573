#pragma once

#include <QString>

// The folders the programs work in. Each ends in "/". The environment variables KV32_PROGRAM_DIR,
// KV32_CONFIG_DIR, KV32_DATA_DIR and KV32_TEMP_DIR replace them, so tests and portable installs never
// touch the user's own folders.
namespace kv::folders {

// Folder of the running program file; holds the help pages, lists, log, undo table and backups.
QString programDir();
// Holds the registry hives and the drive table; $XDG_CONFIG_HOME/kelvarimondex32/.
QString configDir();
// Persistent data folder standing in for the old default database folder; $XDG_DATA_HOME/kelvarimondex32/.
QString dataDir();
// The program's private temporary folder (mode 0700) standing in for "c:\temp"; created on first use.
QString privateTempDir();

// The user's freedesktop base folders, $XDG_DATA_HOME (default ~/.local/share/) and $XDG_CONFIG_HOME
// (default ~/.config/); a relative value counts as unset, as the base-directory rules say.
QString xdgDataHome();
QString xdgConfigHome();

// Creates a folder with all missing parents; true when it exists afterwards.
bool forceDirectories(const QString &folder);

} // namespace kv::folders
