#pragma once

#include <QString>

// Where setup installs, and the rules a target folder must meet: setup runs as the user and installs
// for the user alone, so it installs only into a folder of the user's own.
namespace kv::targetFolder {

// ~/Kelvarimondex32/
QString defaultFolder();
// The database engine's fixed folder: $XDG_DATA_HOME/Borland/Common Files/BDE/.
QString engineFolder();

// The folder a target text names: "~" and "~/..." lie in the home folder; other texts stand as they are.
QString expand(const QString &text);

enum class Check {
    Ready,            // exists (created when missing) and is the user's to write
    NotCreated,       // missing and could not be created (a file in the way, a full disk)
    NoRightsToCreate, // missing, and the folder it would be created in is not the user's to write
    NotOwn,           // exists but belongs to another user or cannot be written by this one
};

// Creates a missing folder with its parents, then checks that it is a folder owned by the user that
// the user can write to. folder must be absolute. For NoRightsToCreate, *blocking names the nearest
// existing folder on the way, ending in "/".
Check prepare(const QString &folder, QString *blocking = nullptr);

} // namespace kv::targetFolder
