#pragma once

#include <QString>

namespace kv {

// A shared or exclusive lock on a table file for as long as the object lives, held with flock on a
// descriptor of its own, so it works between the tables of one process as between processes.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };
    // kv::Error with the in-use message when another holder conflicts.
    FileLock(const QString &path, Kind kind);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Without waiting: true when the lock could be taken (and is released at once).
    static bool isFree(const QString &path);

private:
    int m_fd = -1;
};

} // namespace kv
