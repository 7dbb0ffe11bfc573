#include "engine/TableReplacement.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/TableFile.h"
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace kv {

namespace {

bool held(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// SQLite's exclusive lock on an existing table file, or nothing where the file is no database SQLite
// could lock (another program's file of that name, an unreadable one). kv::Error while it is held.
std::unique_ptr<SqliteConnection> claim(const QString &path)
{
    if (!tableFiles::FileUse::isFree(path))
        throw Error(engineMessages::tableInUse(path));
    std::unique_ptr<SqliteConnection> db;
    try {
        db = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadWrite);
    } catch (const Error &) {
        return nullptr;
    }
    // Leaving WAL mode needs the file to itself: it fails while any other connection has it open in
    // that mode, reading or not. In rollback mode the exclusive transaction waits for readers and
    // writers to finish (for the busy time), and holds the file until the connection closes.
    for (const char *sql : {"PRAGMA journal_mode=DELETE", "BEGIN EXCLUSIVE"}) {
        if (sqlite3_exec(db->handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            continue;
        if (held(sqlite3_extended_errcode(db->handle())))
            throw Error(engineMessages::tableInUse(path));
        return nullptr;
    }
    // Another program that put the file back into WAL mode in between could still be reading it.
    SqliteStatement mode(*db, QStringLiteral("PRAGMA journal_mode"));
    if (!mode.step() || mode.column(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw Error(engineMessages::tableInUse(path));
    return db;
}

} // namespace

void replaceTableFile(const QString &built, const QString &target)
{
    std::unique_ptr<SqliteConnection> claimed;
    if (tableFiles::exists(target)) {
        claimed = claim(target);
        // Companions left beside the old file would be taken for the new file's.
        tableFiles::removeCompanions(target);
    }
    if (::rename(tableFiles::encoded(built).constData(), tableFiles::encoded(target).constData()) != 0) {
        const int error = errno;
        throw Error(engineMessages::cannotCreate(target, systemErrorText(error)));
    }
}

void removeTableFile(const QString &path)
{
    // Held while the file goes, as while a replacement takes its place.
    const std::unique_ptr<SqliteConnection> claimed = claim(path);
    tableFiles::remove(path);
}

QString temporaryTablePath(const QString &target)
{
    return tableFiles::temporaryCopyPath(target);
}

} // namespace kv
