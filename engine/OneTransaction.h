#pragma once

#include "engine/SqliteConnection.h"

#include <sqlite3.h>

namespace kv {

// Runs a change of the file as one write transaction (within a transaction already open, as a part of it
// that is undone on failure): a failure or a crash leaves the file as it was.
template <typename Fn> void inOneTransaction(SqliteConnection &db, Fn fn)
{
    const bool own = sqlite3_get_autocommit(db.handle()) != 0;
    db.exec(own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT kv_layout"));
    try {
        fn();
    } catch (...) {
        sqlite3_exec(db.handle(), own ? "ROLLBACK" : "ROLLBACK TO kv_layout; RELEASE kv_layout", nullptr,
                     nullptr, nullptr);
        throw;
    }
    db.exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE kv_layout"));
}

} // namespace kv
