#pragma once

#include <QString>

namespace kv {

// Puts a complete, closed table file in place of the table file target, which may exist. An existing
// target is first taken with SQLite's own exclusive lock, held until the new file is in place: a
// transaction another program has open on it (a write about to commit, a read) or a connection in WAL
// mode keeps it, and so does a table of this process. Then kv::Error with the in-use message, and
// neither file changes. The old file's companion files go with it.
void replaceTableFile(const QString &built, const QString &target);

// Deletes a table file with its companion files, under SQLite's own exclusive lock taken as above: a file
// another program or a table of this process holds stays as it is, with kv::Error and the in-use message.
void removeTableFile(const QString &path);

// A name for building a table file that is to replace target: beside it, on the same file system, and
// recognisably ours, so that one a killed process left behind goes with Table::removeLeftoverCopies.
QString temporaryTablePath(const QString &target);

} // namespace kv
