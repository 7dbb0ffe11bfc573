#pragma once

#include "engine/DataSet.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

class ResultSpool;
class SqliteConnection;

// An SQL statement over the table files of a database folder. In the statement a table file is named by
// its file name, bare (kv32list) or quoted ("KATALOG.db"), with or without ".db", in any case: those
// names after FROM, JOIN, INTO, UPDATE and DELETE FROM name the files in the folder. Values go in as
// bound parameters (":name"), never into the text. The result is read-only. UPPER() folds only a to z.
//
// Large results: rows are fetched as far as they are asked for (a grid's first screen needs the first
// rows only), and every row fetched goes into a temporary file (ResultSpool), from which rows already
// passed are read again in windows; memory holds one window. Counting runs the statement once more without
// keeping its rows, on request in the background.
//
// A statement may never end (a recursive one, a cross join of large tables): while it runs on the thread
// that shows its result, the program's StatementWatcher hears of it and may stop it. A stopped fetch ends
// the result at the rows fetched so far; whatever was stopped raises kv::Abort.
class Query : public DataSet {
public:
    Query();
    ~Query() override;

    void setDatabaseName(const QString &folder);
    QString databaseName() const { return m_databaseName; }
    void setSql(const QString &sql); // closes the query
    QString sql() const { return m_sql; }

    void setParam(const QString &name, const QVariant &value); // name without the colon
    QVariant param(const QString &name) const { return m_params.value(name); }
    void clearParams() { m_params.clear(); }

    // Confines the statements to reading one table file (a full path): a statement that names another
    // table file, attaches a file, writes anything or loads an extension is refused with the engine's
    // message before it runs. An empty path lifts the confinement.
    void confineTo(const QString &tableFile);
    QString confinedTo() const { return m_confinedTo; }
    // Confines the statements to reading the table files of the database folder, any of them: a table
    // file that lies elsewhere (reached through a link too), attaching a file, writing anything or loading
    // an extension is refused the same way. confineTo() replaces it.
    void confineToDatabaseFolder();

    // Runs a statement that returns no records (INSERT, UPDATE, DELETE, ...); returns the rows changed.
    int execSql();

    // Stops a count running in the background; the next request starts it again.
    void stopCounting();

    bool canModify() const override { return false; }

protected:
    QList<FieldDef> doOpen() override;
    void doClose() override;
    bool cursorFirst() override;
    bool cursorLast() override;
    int cursorMoveBy(int distance) override;
    int cursorRecNo() override;
    int cursorCount() override;
    bool cursorHasRecord() override;
    QVariantList cursorRead() override;
    qint64 cursorBookmark() override;
    bool cursorGoto(qint64 id) override;
    void cursorRefresh() override;
    QVariantList cursorReadAt(int row) override;
    qint64 cursorBookmarkAt(int row) override;
    std::unique_ptr<RecordStream> cursorStream(const QList<int> &fields) override;
    QList<QVariantList> cursorReadRange(int first, int count) override;
    int cursorKnownCount(int wanted) override;
    bool cursorAllKnown() override;
    int cursorCountWithoutWaiting(const std::function<void()> &whenCounted) override;

private:
    struct Prepared;
    class Stream;
    class Stepping;
    class Counting;
    // watched: the statement's long runs go to the StatementWatcher.
    std::unique_ptr<Prepared> prepare(const QString &sql, bool watched = true);
    std::unique_ptr<Prepared> prepareCounting();
    void startResult();
    bool fetchTo(qint64 row); // fetches result rows up to row; false when the result is shorter
    void fetchAll();
    const QVariantList &rowAt(qint64 row); // a fetched row, through the window
    void releaseResult();
    static int progress(void *query); // SQLite's progress handler: true stops the statement

    QString m_databaseName;
    QString m_sql;
    QMap<QString, QVariant> m_params;
    QString m_confinedTo;
    bool m_confinedToFolder = false;
    std::unique_ptr<Prepared> m_result;
    int m_columns = 0;                    // of a row of the result
    std::vector<int> m_visible;           // the statement's column of each (its sort columns left out)
    std::unique_ptr<ResultSpool> m_spool; // the rows fetched so far
    qint64 m_count = -1;                  // -1 until counted or fetched to the end
    bool m_complete = false;
    qint64 m_pos = -1;
    qint64 m_windowStart = 0;
    std::vector<QVariantList> m_window;
    // A statement stepping now on the owner thread, and what became of it.
    bool m_stepping = false;
    bool m_watchable = false; // stepping on the thread that shows results
    bool m_stopRequested = false;
    bool m_watcherAsked = false;
    bool m_closedWhileStepping = false;
    QElapsedTimer m_running;
    qint64 m_nextLook = 0;
    // The count in the background and who waits for it.
    std::unique_ptr<Counting> m_counting;
    bool m_countingImpossible = false; // the statement cannot be counted as a subquery
    std::function<void()> m_whenCounted;
};

} // namespace kv
