#pragma once

#include <QByteArray>
#include <QString>

namespace kv::tableFiles {

// How a table file can be used: written; read where only the file is write-protected (SQLite keeps its
// companion files in the folder); or read as it lies where not even the folder can be written (a CD, a
// write-protected share), which SQLite reads without locks or companion files.
enum class Access { Writable, ReadOnly, Immutable };

// The bytes of a path (names that are no UTF-8 included, see StoredFileName).
QByteArray encoded(const QString &path);
bool exists(const QString &path); // a regular file (a link to one included)
// How the file can be opened; kv::Error naming the file and saying why when it cannot be read at all.
Access accessFor(const QString &path);

// How long a table file that another process holds is waited for (its locks, its use) before the
// in-use message.
constexpr int heldFileWaitMs = 5000;

// A table's use of its file, shared or exclusive, for as long as the object lives: between the tables of
// this process through a table of users, and between processes with an open-file-description lock on a
// byte that SQLite never locks. The lock is held through one descriptor per file, opened once and closed
// only when no SQLite connection of this process uses the file any more: closing a descriptor of a file
// drops every lock SQLite holds on it.
class FileUse {
public:
    enum class Kind { Shared, Exclusive };
    // kv::Error with the in-use message when another user conflicts: at once for a table of this
    // process, after heldFileWaitMs for another process.
    FileUse(const QString &path, Kind kind);
    ~FileUse();
    FileUse(const FileUse &) = delete;
    FileUse &operator=(const FileUse &) = delete;

    // No table of this or another process uses the file.
    static bool isFree(const QString &path);

private:
    quint64 m_device = 0;
    quint64 m_inode = 0;
    Kind m_kind;
};

// The name SQLite opens a file under, for as long as the object lives. SQLite keeps companion files
// beside a table named like it with "-wal", "-shm" or "-journal" added; a name too long for those gets
// a short second name (a hard link) in the same folder, which goes again when nothing uses it.
class SqliteName {
public:
    // mayLink false: the file is read as it lies and gets no companions. A missing file is created
    // empty first when asked to (a new table with a long name).
    SqliteName(const QString &path, bool mayLink, bool create = false);
    ~SqliteName();
    SqliteName(const SqliteName &) = delete;
    SqliteName &operator=(const SqliteName &) = delete;
    const QByteArray &bytes() const { return m_name; }
    // Why a new file could not be made (an error number), 0 when it could or was not asked for.
    int createError() const { return m_createError; }
    // The name as a URI for sqlite3_open_v2 and ATTACH, with the access's options.
    QByteArray uri(Access access) const;

private:
    QByteArray m_name;
    bool m_linked = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_registered = false;
    int m_createError = 0;
};

// Deletes a table file, its companion files and its short name; kv::Error saying why it failed.
void remove(const QString &path);
// Removes the companion files of a file that is about to be replaced, and its short name with theirs.
void removeCompanions(const QString &path);

// Copies are written under a temporary name in the target's folder and renamed when complete.
QString temporaryCopyPath(const QString &targetPath);
// Removes what copies cut short by a crash left in a folder (those of processes that no longer run).
void removeLeftoverCopies(const QString &folder);

} // namespace kv::tableFiles
