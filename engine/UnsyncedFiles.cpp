#include "engine/UnsyncedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <mutex>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace kv::unsyncedFiles {

namespace {

constexpr const char *vfsName = "kv32-unsynced";

// Made once and never freed, as the file methods below: connections still open when the process ends
// are closed after the static objects have gone.
std::mutex &lock()
{
    static auto *const mutex = new std::mutex;
    return *mutex;
}

QSet<QString> &markedPaths()
{
    static auto *const paths = new QSet<QString>;
    return *paths;
}

QString normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

int syncNothing(sqlite3_file *, int)
{
    return SQLITE_OK;
}

// The file methods of the default VFS, each with a copy that leaves out the sync (the default VFS uses a
// few sets, by the kind of locking the file system allows).
const sqlite3_io_methods *withoutSync(const sqlite3_io_methods *methods)
{
    static auto *const copies = new std::vector<std::pair<const sqlite3_io_methods *, sqlite3_io_methods *>>;
    const std::lock_guard guard(lock());
    for (const auto &[original, copy] : *copies) {
        if (original == methods)
            return copy;
    }
    auto *copy = new sqlite3_io_methods(*methods);
    copy->xSync = syncNothing;
    copies->emplace_back(methods, copy);
    return copy;
}

sqlite3_vfs *defaultVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int openWithoutSync(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // The default VFS keeps its own object with the file; the file's methods are the same but the sync.
    const int result = defaultVfs()->xOpen(defaultVfs(), name, file, flags, outFlags);
    if (file->pMethods != nullptr)
        file->pMethods = withoutSync(file->pMethods);
    return result;
}

void registerVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs vfs = *defaultVfs();
        vfs.zName = vfsName;
        vfs.pNext = nullptr;
        vfs.xOpen = openWithoutSync;
        sqlite3_vfs_register(&vfs, 0);
    });
}

} // namespace

void mark(const QString &path)
{
    registerVfs();
    const std::lock_guard guard(lock());
    markedPaths().insert(normalised(path));
}

const char *vfsFor(const QString &path)
{
    const std::lock_guard guard(lock());
    return !markedPaths().isEmpty() && markedPaths().contains(normalised(path)) ? vfsName : nullptr;
}

} // namespace kv::unsyncedFiles
