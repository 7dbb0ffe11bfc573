#pragma once

#include <QByteArray>

namespace kv::replacementFile {

// The rule every export follows for its files: a new file is written under a temporary name beside the
// file it replaces and renamed over it once complete, so a failed or abandoned export never leaves a
// half-written file and never harms the old one. A target that is a symbolic link is written through:
// the file it leads to is replaced (made when the link leads nowhere yet) and the link stays.
//
// The temporary names are recognisably ours, ".kv32-export-<process>@<host>-<random>.tmp"; what a
// process cut short (killed) left behind goes when the next temporary file is made in that folder,
// never while its process still runs and never a file of another name.

// The file a write to target replaces: target itself, or the end of its chain of symbolic links. 0 in
// error, or the system's error number (ELOOP for a chain that does not end).
QByteArray replacedPath(const QByteArray &target, int &error);

// The folder of a path, without a trailing "/" (except the root).
QByteArray folderOf(const QByteArray &path);

struct Temporary {
    int fd = -1;     // open for writing, closed on exec; -1 when it could not be made
    QByteArray path; // empty when it could not be made
    int error = 0;   // the system's error number then
};

// Removes the leftovers in the folder of replaced, then makes a new, empty temporary file there with the
// permissions of replaced when that exists.
Temporary createBeside(const QByteArray &replaced);

// Removes the temporary files of writes cut short in a folder.
void removeLeftovers(const QByteArray &folder);

} // namespace kv::replacementFile
