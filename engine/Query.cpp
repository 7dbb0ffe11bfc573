#include "engine/Query.h"

#include "engine/EngineError.h"
#include "engine/RecordStream.h"
#include "engine/ResultSpool.h"
#include "engine/SortColumns.h"
#include "engine/SqliteConnection.h"
#include "engine/StatementWatch.h"
#include "engine/TableFile.h"
#include "engine/TableNameRewriter.h"
#include "engine/TableSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <limits>
#include <sqlite3.h>
#include <thread>

namespace kv {

// The connection of one run of the statement: an in-memory database with the named table files
// attached, and the prepared statement.
struct Query::Prepared {
    bool refused = false; // the confinement refused a step of the statement
    std::vector<std::unique_ptr<tableFiles::SqliteName>> names; // released after the connection closed
    std::unique_ptr<SqliteConnection> db;
    std::unique_ptr<SqliteStatement> statement;
};

namespace {

bool onlyBlankOrComments(const QString &text)
{
    static const QRegularExpression blank(QStringLiteral("^(\\s|;|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return blank.match(text).hasMatch();
}

// What a confined statement may do: read and compute. Writing, attaching, pragmas, transactions and
// loading an extension are refused.
int readingOnly(void *refused, int action, const char *, const char *function, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (function != nullptr && sqlite3_stricmp(function, "load_extension") != 0)
            return SQLITE_OK;
        break;
    default:
        break;
    }
    *static_cast<bool *>(refused) = true;
    return SQLITE_DENY;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a);
    const QFileInfo y(b);
    const QString canonicalX = x.canonicalFilePath();
    if (!canonicalX.isEmpty())
        return canonicalX == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

// SQLite calls the progress handler after about this many steps of its machine: often enough that a
// stop is heard within milliseconds, seldom enough to cost nothing.
constexpr int progressSteps = 1000;
// How often the watcher hears of a statement that runs on.
constexpr qint64 lookEveryMs = 20;

// Whether a file lies directly in a folder, links followed.
bool liesIn(const QString &file, const QString &folder)
{
    const QString canonicalFolder = QDir(folder).canonicalPath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalFile.isEmpty() &&
           QFileInfo(canonicalFile).path() == canonicalFolder;
}

} // namespace

// One stretch of work of the statement on the owner thread (fetching rows, counting, executing): while it
// lasts the query steps no further for anyone else, and the watcher hears of it when it runs long.
class Query::Stepping {
public:
    explicit Stepping(Query &query) : m_query(query)
    {
        // Only the thread that shows results waits in front of the user; a worker's query runs on.
        const QCoreApplication *application = QCoreApplication::instance();
        query.m_watchable = application != nullptr && QThread::currentThread() == application->thread();
        query.m_stepping = true;
        query.m_stopRequested = false;
        query.m_watcherAsked = false;
        query.m_nextLook = lookEveryMs;
        query.m_running.start();
    }
    ~Stepping()
    {
        m_query.m_stepping = false;
        if (m_query.m_watcherAsked) {
            if (StatementWatcher *watcher = statementWatcher())
                watcher->ended(&m_query);
        }
        if (m_query.m_closedWhileStepping)
            m_query.releaseResult();
    }
    Stepping(const Stepping &) = delete;
    Stepping &operator=(const Stepping &) = delete;

    // The statement was stopped (by the watcher, or by a close meanwhile): what it did is to be given up.
    bool stopped() const { return m_query.m_stopRequested; }
    // A close while the events ran leaves nothing to go on with.
    void goOnOrAbort() const
    {
        if (m_query.m_closedWhileStepping)
            throw Abort();
    }

private:
    Query &m_query;
    const SqliteConnection::EventsInsideStatement m_events; // the watcher lets them run
};

// The statement counted once more on a connection of its own, in a thread of its own, so that nobody
// waits for it; the count reaches the owner thread unless the counting went first. Going stops it.
class Query::Counting {
public:
    Counting(std::unique_ptr<Prepared> prepared, std::function<void(qint64)> counted)
        : m_prepared(std::move(prepared)), m_receiver(std::make_unique<QObject>())
    {
        sqlite3_progress_handler(m_prepared->db->handle(), progressSteps, &Counting::stopping, &m_stop);
        m_prepared->db->handOverToAnotherThread();
        m_thread = std::thread([this, counted = std::move(counted)] {
            qint64 count = 0;
            try {
                count = m_prepared->statement->step() ? m_prepared->statement->columnInt(0) : 0;
            } catch (const Error &) {
                return; // stopped, or the statement failed: the count stays unknown
            }
            QMetaObject::invokeMethod(
                m_receiver.get(), [counted, count] { counted(count); }, Qt::QueuedConnection);
        });
    }
    ~Counting()
    {
        m_stop = true;
        m_thread.join();
    }
    Counting(const Counting &) = delete;
    Counting &operator=(const Counting &) = delete;

private:
    static int stopping(void *stop) { return static_cast<std::atomic<bool> *>(stop)->load() ? 1 : 0; }

    std::unique_ptr<Prepared> m_prepared;
    std::unique_ptr<QObject> m_receiver; // a count told after it went is dropped
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

Query::Query() = default;

Query::~Query()
{
    beforeClose = nullptr;
    afterClose = nullptr;
    try {
        close();
    } catch (...) {
    }
}

void Query::setDatabaseName(const QString &folder)
{
    close();
    m_databaseName = folder;
}

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void Query::confineTo(const QString &tableFile)
{
    close();
    m_confinedTo = tableFile;
    m_confinedToFolder = false;
}

void Query::confineToDatabaseFolder()
{
    close();
    m_confinedTo.clear();
    m_confinedToFolder = true;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.startsWith(u':') ? name.mid(1) : name, value);
}

std::unique_ptr<Query::Prepared> Query::prepare(const QString &sql, bool watched)
{
    auto prepared = std::make_unique<Prepared>();
    TableNameRewriter rewriter(m_databaseName);
    const QString rewritten = rewriter.rewrite(sql);
    const bool confined = !m_confinedTo.isEmpty() || m_confinedToFolder;
    const auto refuse = [this] {
        return Error(m_confinedToFolder ? engineMessages::onlyReadingFolder(m_databaseName)
                                        : engineMessages::onlyReading(QFileInfo(m_confinedTo).fileName()));
    };
    // Messages name the table file when the statement uses one, else the folder.
    const QString shown =
        rewriter.attachments().size() == 1 ? rewriter.attachments().front().path : m_databaseName;
    prepared->db = std::make_unique<SqliteConnection>(QString(), SqliteConnection::Mode::Memory, shown);
    for (const auto &attachment : rewriter.attachments()) {
        const bool allowed = m_confinedToFolder ? liesIn(attachment.path, m_databaseName)
                                                : !confined || sameFile(attachment.path, m_confinedTo);
        if (!allowed)
            throw refuse();
        const tableFiles::Access access = tableFiles::accessFor(attachment.path);
        prepared->names.push_back(std::make_unique<tableFiles::SqliteName>(
            attachment.path, access != tableFiles::Access::Immutable));
        SqliteStatement attach(*prepared->db,
                               QStringLiteral("ATTACH DATABASE ? AS %1").arg(attachment.alias));
        attach.bind(1, QString::fromUtf8(prepared->names.back()->uri(access)));
        attach.step();
    }
    if (confined)
        sqlite3_set_authorizer(prepared->db->handle(), readingOnly, &prepared->refused);
    if (watched)
        sqlite3_progress_handler(prepared->db->handle(), progressSteps, &Query::progress, this);
    QString tail;
    try {
        prepared->statement = std::make_unique<SqliteStatement>(*prepared->db, rewritten, &tail);
    } catch (const Error &) {
        if (prepared->refused)
            throw refuse();
        throw;
    }
    if (!onlyBlankOrComments(tail))
        throw Error(engineMessages::oneStatementOnly());
    if (confined && !sqlite3_stmt_readonly(prepared->statement->handle()))
        throw refuse();
    sqlite3_stmt *statement = prepared->statement->handle();
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
        const char *rawName = sqlite3_bind_parameter_name(statement, i);
        const QString name = rawName ? QString::fromUtf8(rawName).mid(1) : QString();
        bool found = false;
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                prepared->statement->bind(i, it.value());
                found = true;
                break;
            }
        }
        if (!found)
            throw Error(engineMessages::missingParameter(name));
    }
    return prepared;
}

int Query::progress(void *query)
{
    Query &self = *static_cast<Query *>(query);
    if (self.m_stopRequested)
        return 1;
    if (!self.m_stepping || !self.m_watchable)
        return 0;
    const qint64 running = self.m_running.elapsed();
    if (running < self.m_nextLook)
        return 0;
    self.m_nextLook = running + lookEveryMs;
    StatementWatcher *watcher = statementWatcher();
    if (watcher == nullptr)
        return 0;
    self.m_watcherAsked = true;
    if (watcher->stopRequested(&self, running))
        self.m_stopRequested = true;
    return self.m_stopRequested ? 1 : 0;
}

QList<FieldDef> Query::doOpen()
{
    // Another statement of this query still steps (its events reached here): it goes first.
    if (m_stepping)
        throw Error(engineMessages::queryStillRunning());
    auto prepared = prepare(m_sql);
    SqliteStatement &statement = *prepared->statement;
    if (statement.columnCount() == 0)
        throw Error(engineMessages::noResultSet());
    // The sort columns of table files are the engine's, not fields of a result ("SELECT *").
    QList<FieldDef> defs;
    m_visible.clear();
    for (int i = 0; i < statement.columnCount(); ++i) {
        if (sortColumns::isSortColumn(statement.columnName(i)))
            continue;
        defs.append(tableSchema::fieldFromDeclared(statement.columnName(i), statement.columnDeclType(i)));
        m_visible.push_back(i);
    }
    m_columns = int(m_visible.size());
    m_result = std::move(prepared);
    startResult();
    return defs;
}

void Query::startResult()
{
    // The rows passed go to disk, not into memory: a result of a million rows costs its file only.
    m_spool = std::make_unique<ResultSpool>(m_visible);
    m_count = -1;
    m_complete = false;
    m_pos = -1;
    m_window.clear();
    m_windowStart = 0;
    noteRowsReordered();
}

void Query::doClose()
{
    if (m_stepping) {
        // Closed by the events that ran while the statement stepped: it stops, and what it holds goes
        // once its step has returned.
        m_closedWhileStepping = true;
        m_stopRequested = true;
        return;
    }
    releaseResult();
}

void Query::releaseResult()
{
    m_counting.reset();
    m_countingImpossible = false;
    m_whenCounted = nullptr;
    m_result.reset();
    m_spool.reset();
    m_window.clear();
    m_count = -1;
    m_complete = false;
    m_pos = -1;
    m_closedWhileStepping = false;
}

void Query::stopCounting()
{
    m_counting.reset();
    m_whenCounted = nullptr;
}

int Query::execSql()
{
    close();
    if (m_stepping)
        throw Error(engineMessages::queryStillRunning());
    auto prepared = prepare(m_sql);
    const Stepping stepping(*this);
    try {
        while (prepared->statement->step()) {
        }
    } catch (const Error &) {
        if (stepping.stopped())
            throw Abort();
        throw;
    }
    return prepared->db->changes();
}

bool Query::fetchTo(qint64 row)
{
    if (row < m_spool->size() || m_complete)
        return row < m_spool->size();
    // Asked for by the events that run while the statement steps: only the rows fetched are there.
    if (m_stepping)
        return false;
    const Stepping stepping(*this);
    try {
        while (m_spool->size() <= row && !m_complete) {
            SqliteStatement &statement = *m_result->statement;
            const bool more = statement.step();
            stepping.goOnOrAbort();
            if (!more) {
                m_complete = true;
                m_count = m_spool->size();
                m_counting.reset(); // counted by fetching
                break;
            }
            m_spool->append(statement.handle());
        }
    } catch (const Error &) {
        if (!stepping.stopped())
            throw;
        stepping.goOnOrAbort();
        // A stopped statement cannot go on: the result ends at the rows fetched.
        m_complete = true;
        m_count = m_spool->size();
        m_counting.reset();
        throw Abort();
    }
    return row < m_spool->size();
}

void Query::fetchAll()
{
    fetchTo(std::numeric_limits<qint64>::max() - 1);
}

const QVariantList &Query::rowAt(qint64 row)
{
    static const QVariantList none;
    if (row < 0 || !fetchTo(row))
        return none;
    if (row < m_windowStart || row >= m_windowStart + qint64(m_window.size())) {
        // A window around the row, a little of it before: grids scroll both ways.
        constexpr qint64 windowRows = 256;
        m_windowStart = std::max<qint64>(0, row - windowRows / 4);
        m_window = m_spool->read(m_windowStart, windowRows);
    }
    const qint64 offset = row - m_windowStart;
    return offset < qint64(m_window.size()) ? m_window[size_t(offset)] : none;
}

bool Query::cursorFirst()
{
    m_pos = fetchTo(0) ? 0 : -1;
    return m_pos >= 0;
}

bool Query::cursorLast()
{
    fetchAll();
    m_pos = m_spool->size() - 1;
    return m_pos >= 0;
}

int Query::cursorMoveBy(int distance)
{
    if (m_pos < 0)
        return 0;
    qint64 target = std::max<qint64>(0, m_pos + distance);
    if (!fetchTo(target))
        target = m_spool->size() - 1;
    const int moved = int(target - m_pos);
    m_pos = target;
    return moved;
}

int Query::cursorRecNo()
{
    return int(m_pos + 1);
}

std::unique_ptr<Query::Prepared> Query::prepareCounting()
{
    QString statement = m_sql.trimmed();
    while (statement.endsWith(u';'))
        statement.chop(1);
    return prepare(QStringLiteral("SELECT count(*) FROM (%1\n)").arg(statement), false);
}

int Query::cursorCount()
{
    if (m_count >= 0)
        return int(m_count);
    // Asked for by the events that run while the statement steps: the rows fetched so far.
    if (m_stepping)
        return int(m_spool->size());
    // The statement counted once more without keeping its rows; a statement that cannot stand as a
    // subquery is fetched to its end instead.
    std::unique_ptr<Prepared> counting;
    try {
        counting = prepareCounting();
    } catch (const Error &) {
        fetchAll();
        return int(m_count);
    }
    sqlite3_progress_handler(counting->db->handle(), progressSteps, &Query::progress, this);
    qint64 count = 0;
    {
        const Stepping stepping(*this);
        try {
            count = counting->statement->step() ? counting->statement->columnInt(0) : 0;
        } catch (const Error &) {
            if (stepping.stopped())
                throw Abort();
            throw;
        }
        stepping.goOnOrAbort();
    }
    m_count = count;
    stopCounting();
    return int(m_count);
}

int Query::cursorCountWithoutWaiting(const std::function<void()> &whenCounted)
{
    if (m_count >= 0)
        return int(m_count);
    m_whenCounted = whenCounted;
    if (!m_counting && !m_countingImpossible && !m_stepping) {
        try {
            m_counting = std::make_unique<Counting>(prepareCounting(), [this](qint64 count) {
                if (m_count >= 0)
                    return;
                m_count = count;
                if (const std::function<void()> told = std::exchange(m_whenCounted, nullptr))
                    told();
            });
        } catch (const Error &) {
            // Not to be counted as a subquery: the count is known once the rows are fetched.
            m_countingImpossible = true;
        }
    }
    return int(m_spool->size());
}

int Query::cursorKnownCount(int wanted)
{
    // The rows fetched, never more: a view then reaches further rows by scrolling on, not by jumping to a
    // place that makes it fetch everything before it on the spot.
    fetchTo(qint64(wanted) - 1);
    return int(m_spool->size());
}

bool Query::cursorAllKnown()
{
    return m_complete;
}

QList<QVariantList> Query::cursorReadRange(int first, int count)
{
    // What is fetched: a view reading ahead for its screen fetches nothing on the way.
    QList<QVariantList> rows;
    if (!fetchTo(first))
        return rows;
    const qint64 end = std::min<qint64>(qint64(first) + count, m_spool->size());
    for (qint64 row = first; row < end; ++row)
        rows.append(rowAt(row));
    return rows;
}

bool Query::cursorHasRecord()
{
    return m_pos >= 0;
}

QVariantList Query::cursorRead()
{
    return rowAt(m_pos);
}

QVariantList Query::cursorReadAt(int row)
{
    return rowAt(row);
}

qint64 Query::cursorBookmarkAt(int row)
{
    return fetchTo(row) ? row : -1;
}

qint64 Query::cursorBookmark()
{
    return m_pos;
}

bool Query::cursorGoto(qint64 id)
{
    if (id < 0 || !fetchTo(id))
        return false;
    m_pos = id;
    return true;
}

// Rows fetched before the stream began are read back from the spool; the rows after them are fetched by
// the stream and handed out as the statement gives them (still spooled, for the cursor), never read back.
class Query::Stream : public RecordStream {
public:
    Stream(Query &query, const QList<int> &fields) : m_query(query), m_fields(fields) {}
    bool next(QVariantList &values) override
    {
        values.clear();
        if (m_row < m_query.m_spool->size()) {
            const QVariantList &row = m_query.rowAt(m_row++);
            for (const int field : m_fields)
                values.append(row.value(field));
            return true;
        }
        if (!m_query.fetchTo(m_row))
            return false;
        ++m_row;
        const SqliteStatement &statement = *m_query.m_result->statement;
        for (const int field : m_fields)
            values.append(field >= 0 && field < m_query.m_columns
                              ? statement.column(m_query.m_visible[size_t(field)])
                              : QVariant());
        return true;
    }

private:
    Query &m_query;
    QList<int> m_fields;
    qint64 m_row = 0;
};

std::unique_ptr<RecordStream> Query::cursorStream(const QList<int> &fields)
{
    return std::make_unique<Stream>(*this, fields);
}

void Query::cursorRefresh()
{
    if (m_stepping)
        throw Error(engineMessages::queryStillRunning());
    const qint64 position = m_pos;
    m_counting.reset();
    m_countingImpossible = false;
    m_result = prepare(m_sql);
    startResult();
    if (position >= 0 && fetchTo(position))
        m_pos = position;
    else
        cursorLast();
}

} // namespace kv
