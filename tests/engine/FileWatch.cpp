/*
 * Wraps SQLite's "unix" file layer in a file layer that is made the default while a FileWatch
 * lives. Each open goes to the inner layer, then swaps the file's method table for a patched copy
 * that counts syncs of WAL files and reports exclusive locks on shared-memory slot 0 that are
 * refused or released. Copies are made once per original table and never freed, so later files
 * reuse them and each wrapped call can find its original. The one global Watched holds the count
 * and the one-shot callbacks, and OtherConnection opens through "unix" by name, so its files are
 * never wrapped.
 */
#include "FileWatch.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unordered_set>
#include <utility>
#include <vector>

namespace kv::test {
namespace {

struct Watched {
    int logSyncs = 0;
    std::function<void()> refused;
    std::function<void()> released;
};
// Null while no FileWatch lives: wrapped files still forward their calls, but nothing is counted
// or reported.
Watched *watched = nullptr;

// SQLite's own file layer (the default VFS when no watch is set).
sqlite3_vfs *inner()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find("unix");
    return vfs;
}

// Kept for the life of the process, as a connection opened under the watch keeps using its layer.
std::vector<std::pair<const sqlite3_io_methods *, sqlite3_io_methods *>> &copies()
{
    static auto *const methods = new std::vector<std::pair<const sqlite3_io_methods *, sqlite3_io_methods *>>;
    return *methods;
}

std::unordered_set<const sqlite3_file *> &logs()
{
    static auto *const files = new std::unordered_set<const sqlite3_file *>;
    return *files;
}

// A file whose table is not one of the copies keeps its own table.
const sqlite3_io_methods *originalOf(const sqlite3_file *file)
{
    for (const auto &[original, copy] : copies()) {
        if (copy == file->pMethods)
            return original;
    }
    return file->pMethods;
}

int watchedSync(sqlite3_file *file, int flags)
{
    if (watched && logs().count(file) > 0)
        ++watched->logSyncs;
    return originalOf(file)->xSync(file, flags);
}

int watchedClose(sqlite3_file *file)
{
    // Erased before closing, so a later file opened at the same address is not taken for a log.
    logs().erase(file);
    return originalOf(file)->xClose(file);
}

// The log's write lock is the first lock of its index (SQLite's WAL_WRITE_LOCK).
int watchedShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    const int result = originalOf(file)->xShmLock(file, offset, n, flags);
    if (watched && offset == 0 && (flags & SQLITE_SHM_EXCLUSIVE) != 0) {
        std::function<void()> tell;
        // The callback is taken out before it runs, so it fires once; one it sets from inside
        // stays for the next time.
        if ((flags & SQLITE_SHM_LOCK) != 0 && result == SQLITE_BUSY)
            tell = std::exchange(watched->refused, {});
        else if ((flags & SQLITE_SHM_UNLOCK) != 0 && result == SQLITE_OK)
            tell = std::exchange(watched->released, {});
        if (tell)
            tell();
    }
    return result;
}

const sqlite3_io_methods *watchedMethods(const sqlite3_io_methods *methods)
{
    for (const auto &[original, copy] : copies()) {
        if (original == methods)
            return copy;
    }
    auto *copy = new sqlite3_io_methods(*methods);
    copy->xSync = watchedSync;
    copy->xClose = watchedClose;
    // Tables without a shared-memory lock keep the original entry in the copy.
    if (methods->iVersion >= 2 && methods->xShmLock)
        copy->xShmLock = watchedShmLock;
    copies().emplace_back(methods, copy);
    return copy;
}

int watchedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int result = inner()->xOpen(inner(), name, file, flags, outFlags);
    // A null table means the open failed, so there is nothing to wrap.
    if (file->pMethods) {
        file->pMethods = watchedMethods(file->pMethods);
        if ((flags & SQLITE_OPEN_WAL) != 0)
            logs().insert(file);
    }
    return result;
}

sqlite3_vfs &watchingVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs made = *inner();
        made.zName = "kv-test-watch";
        made.pNext = nullptr;
        made.xOpen = watchedOpen;
        return made;
    }();
    return vfs;
}

} // namespace

FileWatch::FileWatch()
{
    watched = new Watched;
    sqlite3_vfs_register(&watchingVfs(), 1);
}

FileWatch::~FileWatch()
{
    // The inner layer is made the default again before the watch is removed, so new connections
    // skip the watch.
    sqlite3_vfs_register(inner(), 1);
    sqlite3_vfs_unregister(&watchingVfs());
    delete std::exchange(watched, nullptr);
}

int FileWatch::logSyncs() const
{
    return watched->logSyncs;
}

void FileWatch::onceRefused(std::function<void()> fn)
{
    watched->refused = std::move(fn);
}

void FileWatch::onceReleased(std::function<void()> fn)
{
    watched->released = std::move(fn);
}

OtherConnection::OtherConnection(const QString &path)
{
    // Naming "unix" keeps this connection's files out of the watch, whichever layer is the
    // default.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
}

OtherConnection::~OtherConnection()
{
    sqlite3_close(m_db);
}

QString OtherConnection::run(const QString &statements)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, statements.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    // "failed" stands in when SQLite gives no message.
    const QString message = QString::fromUtf8(error ? error : "failed");
    sqlite3_free(error);
    return message;
}

} // namespace kv::test
