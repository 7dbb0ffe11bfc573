#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

class SqliteStatement;

// One SQLite connection with the engine's collations and functions registered. Every failure becomes a
// kv::Error with the engine's message.
class SqliteConnection {
public:
    enum class Mode { ReadWrite, Create, Memory };
    SqliteConnection(const QString &path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }
    void exec(const QString &sql);     // statements without results
    qint64 scalar(const QString &sql); // first column of the first row as an integer
    qint64 lastInsertRowId() const;
    int changes() const;
    [[noreturn]] void fail(const QString &what = {}) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// A prepared statement; reset and rebound for each use.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection &db, const QString &sql, QString *tail = nullptr);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values);
    bool step();  // true while a row is there
    void reset(); // also clears bindings
    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclType(int column) const;
    QVariant column(int column) const;
    qint64 columnInt(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }
    SqliteConnection &connection() const { return m_db; }

private:
    SqliteConnection &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace kv
