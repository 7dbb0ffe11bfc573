#pragma once

#include <QString>

namespace kv::unsyncedFiles {

// Table files whose writes never wait for the device: files made anew at every start of the program and
// read only while it runs (the undo table), whose loss in a crash of the system loses nothing. Writes
// still reach the file at once (a crash of the program loses none), and locks work as for every table;
// only the syncs that make a commit survive a power cut are left out, for the file and its companion
// files.

// From now on, every connection this process opens on the file at path leaves out the syncs.
void mark(const QString &path);
// The SQLite VFS a connection to the file at path uses: nullptr for the default one.
const char *vfsFor(const QString &path);

} // namespace kv::unsyncedFiles
