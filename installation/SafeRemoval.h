#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Removing what setup installed without ever reaching past it: every folder on the way to an item must
// be a real folder, never a symbolic link (one pointing out of the program folder would otherwise lead
// the removal into the user's other files), and the item must still be what setup put there.
namespace kv::safeRemoval {

enum class Outcome {
    Removed,
    Missing, // nothing there any more: nothing to do
    NotOurs, // a link, something other than a file or folder, or changed contents: left as it is
    Failed,  // ours, but the system refused (a folder that is not empty, no rights)
};

// Removes the regular file at relative below base. With expectedSha256, only while it has exactly those
// contents. relative must name a path inside base ("..", "." and empty names refused as NotOurs).
Outcome removeFile(const QString &base, const QString &relative, const QByteArray &expectedSha256 = {});
// Removes the folder at relative below base when it is empty.
Outcome removeFolder(const QString &base, const QString &relative);

// Finds the base of bases (folders ending in "/") that path lies below, and path relative to it.
bool splitBelow(const QStringList &bases, const QString &path, QString *base, QString *relative);

} // namespace kv::safeRemoval
