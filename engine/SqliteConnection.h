#pragma once

#include "engine/TableFile.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

class SqliteStatement;

// One SQLite connection with the engine's collations and functions registered. Every failure becomes a
// kv::Error with a German message that names the user's file (shownPath, the path itself when empty).
//
// A process that ends with exit() while connections are still open (the toolkit does so when the display
// goes away under the program: the windows holding the tables are never destroyed) closes the ones of the
// thread that calls exit() on its way out, so SQLite copies its log into the file and removes the
// companion files, as on a normal end. The other threads' connections stay: they may be in use.
class SqliteConnection {
public:
    enum class Mode {
        ReadWrite, // an existing file
        ReadOnly,  // an existing file that is not written (SQLite may keep companion files beside it)
        Immutable, // an existing file read as it lies: no locks, no companion files (read-only media)
        Create,    // an existing or a new file
        Memory,
    };
    SqliteConnection(const QString &path, Mode mode, const QString &shownPath = {});
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; } // the user's file that messages name
    // The name SQLite opened the file under (its companion files are named after it).
    QByteArray openName() const;
    void exec(const QString &sql);     // statements without results
    qint64 scalar(const QString &sql); // first column of the first row as an integer
    // The same for a statement that reads many pages once (a count over a whole index): with a cache of
    // a few pages meanwhile, so that it leaves no megabytes of pages behind that nothing reads again.
    qint64 scalarPassingThrough(const QString &sql);
    qint64 lastInsertRowId() const;
    int changes() const;
    // Raises the last failure of this connection as the engine's error.
    [[noreturn]] void fail() const;
    // Raises a failure with this SQLite result code (a backup step's) as the engine's error.
    [[noreturn]] void failWith(int code) const;
    // From now on a thread of its own uses the connection: an exit() of another thread leaves it open.
    void handOverToAnotherThread();

    // While one lives, this thread steps a statement whose progress handler lets events run. An exit()
    // from inside those events leaves the thread's connections as they are: SQLite allows no close from
    // inside a statement.
    class EventsInsideStatement {
    public:
        EventsInsideStatement();
        ~EventsInsideStatement();
        EventsInsideStatement(const EventsInsideStatement &) = delete;
        EventsInsideStatement &operator=(const EventsInsideStatement &) = delete;
    };

private:
    friend void closeConnectionsAtExit();
    void closeNow();

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unique_ptr<tableFiles::SqliteName> m_name;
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
    bool step();   // true while a row is there
    void reset();  // also clears bindings
    void rewind(); // ready to run again; every parameter is bound anew before it runs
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
    // The bound texts in UTF-8, one buffer per parameter that only grows: SQLite reads them where they
    // are, with no copy and no allocation for each record of a long run.
    std::vector<QByteArray> m_texts;
};

} // namespace kv
