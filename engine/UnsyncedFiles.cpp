#include "engine/UnsyncedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace kv::unsyncedFiles {

namespace {

constexpr const char *vfsName = "kv32-unsynced";

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

QSet<QString> &markedPaths()
{
    static QSet<QString> paths;
    return paths;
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
    static std::vector<std::pair<const sqlite3_io_methods *, std::unique_ptr<sqlite3_io_methods>>> copies;
    const std::lock_guard guard(lock());
    for (const auto &[original, copy] : copies) {
        if (original == methods)
            return copy.get();
    }
    auto copy = std::make_unique<sqlite3_io_methods>(*methods);
    copy->xSync = syncNothing;
    copies.emplace_back(methods, std::move(copy));
    return copies.back().second.get();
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
