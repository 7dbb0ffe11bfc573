#pragma once

#include "platform/RegistryNode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kv {

// The three roots the programs use.
enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

// One hive on disk: the text file "<root name>.reg" in the configuration folder (format in
// RegistryText.h). kv32, setup and uninstall may run at the same time, so nothing is cached: every read
// takes the file as it is now, and every change runs on the latest contents under an exclusive lock
// ("<root name>.reg.lock") and replaces the file atomically, so no process loses another's writes. A
// missing file is an empty hive, and a change that leaves the hive empty removes the file and its lock
// file; a damaged one is reported and never overwritten.
class RegistryHive {
public:
    explicit RegistryHive(RootKey root);

    static QString rootName(RootKey root); // "HKEY_CURRENT_USER" and so on
    QString fileName() const;

    // Raises kv::Error when the file cannot be read or is damaged.
    std::unique_ptr<RegistryNode> read() const;
    // What the file still holds when it is damaged, its damaged lines named in problems (empty for a
    // sound file); raises kv::Error only when the file cannot be read at all.
    std::unique_ptr<RegistryNode> readReadable(QStringList &problems) const;

    // Under the lock: reads the latest contents, runs change on them and, when change returns true,
    // writes them to a temporary file beside the hive, syncs it and renames it over the hive; contents
    // left empty (changed or not) remove the hive file and the lock file instead. Returns
    // what change returned; raises kv::Error (writing nothing) when the hive is damaged or cannot be
    // locked or written; an exception from change writes nothing either.
    bool update(const std::function<bool(RegistryNode &root)> &change) const;

private:
    RootKey m_root;
};

} // namespace kv
