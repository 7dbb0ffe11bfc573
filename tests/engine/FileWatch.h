#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace kv::test {

// What SQLite does with the table files of this process, seen from below it. While a FileWatch lives,
// every connection opened uses SQLite's default file layer wrapped: it counts the syncs of the logs
// ("-wal"), and tells when a connection is refused the write lock of a log (another connection writes) or
// has just given it up (its commit or rollback done), the one moment at which another program may take
// the file between two of the engine's transactions. One watch at a time.
class FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    int logSyncs() const;
    // fn runs once, on the thread of the connection, the next time a watched connection is refused the
    // write lock, or right after one gave it up.
    void onceRefused(std::function<void()> fn);
    void onceReleased(std::function<void()> fn);
};

// Another program's connection to a file, past the watch, in this process: SQLite's own locks keep it
// apart from the engine's connections as from another process's.
class OtherConnection {
public:
    explicit OtherConnection(const QString &path);
    ~OtherConnection();
    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;

    // Runs the statements; SQLite's message when one fails, else empty.
    QString run(const QString &statements);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace kv::test
