#pragma once

#include "engine/SqliteConnection.h"
#include "engine/Table.h"

#include <QHash>
#include <QList>
#include <map>
#include <memory>
#include <tuple>

namespace kv {

// Internal to the table and its appender. Prepared statements of the open table, kept for its life; each
// is rewound after use. The ones run for every record of a scan have slots of their own, so finding them
// costs no hashing of statement texts.
struct Table::Statements {
    SqliteConnection &db;
    QHash<QString, std::shared_ptr<SqliteStatement>> cache;     // by statement text
    QHash<QByteArray, std::shared_ptr<SqliteStatement>> locate; // by the search's shape
    std::shared_ptr<SqliteStatement> insert, insertSorted, read, key;
    // The appenders' inserts (by rows, "or ignore" and whether they write sort texts) and look-ups (by the
    // pattern of empty values), for each list of the file's fields an appender gives values for: their
    // texts name those fields.
    struct Appending {
        std::map<std::tuple<int, bool, bool>, std::shared_ptr<SqliteStatement>> insert;
        std::map<quint64, std::shared_ptr<SqliteStatement>> lookUp;
    };
    std::map<QList<int>, Appending> appending;

    explicit Statements(SqliteConnection &connection) : db(connection) {}
    template <typename Fn> auto use(const QString &sql, Fn fn) { return use(cache[sql], sql, fn); }
    template <typename Fn> auto use(std::shared_ptr<SqliteStatement> &slot, const QString &sql, Fn fn)
    {
        if (!slot)
            slot = std::make_shared<SqliteStatement>(db, sql);
        std::shared_ptr<SqliteStatement> statement = slot;
        statement->rewind();
        struct Rewinder {
            SqliteStatement &s;
            ~Rewinder() { s.rewind(); }
        } rewinder{*statement};
        return fn(*statement);
    }
};

} // namespace kv
