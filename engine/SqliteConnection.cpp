/*
 * Wraps one SQLite connection and its prepared statements so that every failure is raised as the
 * engine's error, and keeps a register, shared by the whole process, of the open connections and
 * the thread that uses each. The constructor opens the file under the name and file layer that the
 * table files give, registers the engine's collations and whole-number function, and only then
 * enters the connection in the register; the destructor removes it before closing. At exit(),
 * closeConnectionsAtExit closes the calling thread's connections from that register, unless this
 * thread is inside a statement that lets events run, or the process is a forked child. Statements
 * bind texts through UTF-8 buffers kept per parameter and turn each column back into a QVariant.
 */
#include "engine/SqliteConnection.h"

#include "engine/EngineError.h"
#include "engine/SortCollation.h"
#include "engine/UnsyncedFiles.h"
#include "engine/WholeNumberFunction.h"
#include "platform/SystemErrorText.h"

#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include <sqlite3.h>

namespace kv {

// Declared here so that openConnections can register it with atexit; it is a friend of
// SqliteConnection, so it may call closeNow.
void closeConnectionsAtExit();

namespace {

// The columns of "UNIQUE constraint failed: records.A, records.B"; none for an index on expressions
// ("... failed: index 'x'").
QStringList keyColumns(const char *message)
{
    const QString text = QString::fromUtf8(message);
    // The 8 characters skipped below are "failed: " itself; a message without that text names no
    // columns.
    const qsizetype colon = text.indexOf(QStringLiteral("failed: "));
    if (colon < 0)
        return {};
    QStringList columns;
    for (const QString &item : text.mid(colon + 8).split(QStringLiteral(", "))) {
        // An index on expressions is named as a whole, so no columns are reported, even if some
        // came before it.
        if (item.startsWith(QStringLiteral("index ")))
            return {};
        // Keeps what follows the last dot, so "records.A" gives "A"; an item with no dot stays
        // whole, since lastIndexOf gives -1 and mid(0) is everything.
        columns.append(item.mid(item.lastIndexOf(u'.') + 1));
    }
    return columns;
}

// The open connections and the thread that uses each (none: a thread of its own, see
// handOverToAnotherThread). Made once and never freed: it is still read while the process ends, when
// static objects may be gone already.
struct OpenConnections {
    std::mutex mutex;
    // Guarded by mutex: the constructor, the destructor, handOverToAnotherThread and the exit
    // handler each change it under the lock.
    std::unordered_map<SqliteConnection *, std::thread::id> users;
    // A child forked from this process that calls exit() leaves its parent's connections alone.
    const pid_t process = ::getpid();
};

// The first call makes the register and registers the exit handler, so the handler is registered
// once, and before any connection is entered.
OpenConnections &openConnections()
{
    static OpenConnections *const open = [] {
        auto *made = new OpenConnections;
        std::atexit(closeConnectionsAtExit);
        return made;
    }();
    return *open;
}

// Counts the EventsInsideStatement objects alive on this thread; nested ones add up, and any count
// above zero makes the exit handler close nothing.
thread_local int statementsLettingEventsRun = 0;

} // namespace

void closeConnectionsAtExit()
{
    OpenConnections &open = openConnections();
    // A forked child has another process id than the one recorded when the register was made, so
    // it leaves the parent's connections alone.
    if (statementsLettingEventsRun > 0 || ::getpid() != open.process)
        return;
    const std::lock_guard lock(open.mutex);
    const std::thread::id self = std::this_thread::get_id();
    // Only entries of the calling thread are closed and erased; handed-over entries hold an empty
    // thread id, which matches no thread.
    for (auto it = open.users.begin(); it != open.users.end();) {
        if (it->second == self) {
            // The entry is erased here as well, so a later destructor finds nothing to erase and
            // hands SQLite a null handle to close, which SQLite ignores.
            it->first->closeNow();
            it = open.users.erase(it);
        } else {
            ++it;
        }
    }
}

SqliteConnection::EventsInsideStatement::EventsInsideStatement()
{
    ++statementsLettingEventsRun;
}

SqliteConnection::EventsInsideStatement::~EventsInsideStatement()
{
    --statementsLettingEventsRun;
}

SqliteConnection::SqliteConnection(const QString &path, Mode mode, const QString &shownPath)
    : m_path(shownPath.isEmpty() ? path : shownPath)
{
    // NOMUTEX leaves the connection unserialized: only one thread may use it at a time.
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    tableFiles::Access access = tableFiles::Access::Writable;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        access = tableFiles::Access::ReadOnly;
        break;
    case Mode::Immutable:
        flags |= SQLITE_OPEN_READONLY;
        access = tableFiles::Access::Immutable;
        break;
    case Mode::Create:
    case Mode::Memory:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // An in-memory connection has no name object and uses SQLite's default file layer.
    QByteArray name = ":memory:";
    if (mode != Mode::Memory) {
        m_name =
            std::make_unique<tableFiles::SqliteName>(path, mode != Mode::Immutable, mode == Mode::Create);
        name = m_name->uri(access);
    }
    const char *vfs = mode != Mode::Memory ? unsyncedFiles::vfsFor(path) : nullptr;
    if (sqlite3_open_v2(name.constData(), &m_db, flags, vfs) != SQLITE_OK) {
        // sqlite3_open_v2 leaves the handle null only when it cannot allocate it, hence the
        // out-of-memory text.
        if (!m_db)
            throw Error(engineMessages::cannotOpen(m_path, systemErrorText(ENOMEM)));
        // The error the name object met while creating the file wins; otherwise the system error
        // SQLite recorded. Both codes are read before the handle is closed, since they live in it.
        const int error =
            m_name && m_name->createError() ? m_name->createError() : sqlite3_system_errno(m_db);
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        // With no system error known, a failed creation is reported as an input/output error.
        if (mode == Mode::Create)
            throw Error(engineMessages::cannotCreate(m_path, systemErrorText(error ? error : EIO)));
        if (error == ENOENT)
            throw Error(engineMessages::tableNotFound(m_path));
        // With no system error, the message falls back to SQLite's extended result code.
        throw Error(engineMessages::cannotOpen(m_path, error ? systemErrorText(error)
                                                             : QStringLiteral("SQLite-Code %1.").arg(code)));
    }
    // Extended codes let failWith tell a UNIQUE from a PRIMARY KEY failure and a read failure from
    // other I/O errors; the busy timeout makes a locked file wait heldFileWaitMs before
    // SQLITE_BUSY is returned.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, tableFiles::heldFileWaitMs);
    SortCollation::registerOn(m_db);
    registerWholeNumberFunction(m_db);
    // Entered only after every step that can throw: a constructor that throws runs no destructor,
    // so an earlier entry would be left in the register.
    OpenConnections &open = openConnections();
    const std::lock_guard lock(open.mutex);
    open.users.emplace(this, std::this_thread::get_id());
}

SqliteConnection::~SqliteConnection()
{
    {
        // Removed before closing, under the lock, so the exit handler cannot close the same
        // connection at the same time.
        OpenConnections &open = openConnections();
        const std::lock_guard lock(open.mutex);
        open.users.erase(this);
    }
    // sqlite3_close_v2 defers the close while statements of the connection are still unfinalized.
    sqlite3_close_v2(m_db);
}

void SqliteConnection::handOverToAnotherThread()
{
    OpenConnections &open = openConnections();
    const std::lock_guard lock(open.mutex);
    // An empty thread id, so no thread's exit() matches this connection.
    open.users[this] = std::thread::id();
}

void SqliteConnection::closeNow()
{
    // The statements' owners are never destroyed now: their statements go here, or the connection would
    // only be closed once they had.
    while (sqlite3_stmt *statement = sqlite3_next_stmt(m_db, nullptr))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
    // Nulled so that the destructor, should it still run, closes nothing twice.
    m_db = nullptr;
}

QByteArray SqliteConnection::openName() const
{
    return m_name ? m_name->bytes() : QByteArray();
}

void SqliteConnection::fail() const
{
    failWith(sqlite3_extended_errcode(m_db));
}

void SqliteConnection::failWith(int code) const
{
    const int error = sqlite3_system_errno(m_db);
    const auto reason = [&](int fallback) { return systemErrorText(error ? error : fallback); };
    // The low byte is the primary code: SQLITE_IOERR_READ (266) masks to SQLITE_IOERR (10).
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        // Other constraint failures (NOT NULL, CHECK, a trigger's) fall through to SQLite's own
        // message.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw KeyViolation(engineMessages::keyViolation(), keyColumns(sqlite3_errmsg(m_db)));
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw Error(engineMessages::tableDamaged(m_path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(engineMessages::tableInUse(m_path));
    case SQLITE_FULL:
        throw Error(engineMessages::diskFull(m_path));
    case SQLITE_READONLY:
        throw Error(engineMessages::writeProtected(m_path));
    case SQLITE_CANTOPEN:
        if (error == ENOENT)
            throw Error(engineMessages::tableNotFound(m_path));
        throw Error(engineMessages::cannotOpen(m_path, reason(EIO)));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        throw Error(engineMessages::cannotOpen(m_path, reason(EACCES)));
    case SQLITE_IOERR:
        // A full disk or exhausted quota is reported as a full disk even when SQLite calls it an
        // I/O error.
        if (error == ENOSPC || error == EDQUOT)
            throw Error(engineMessages::diskFull(m_path));
        // Read failures are told apart; every other I/O error is reported as a write failure.
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
            throw Error(engineMessages::cannotRead(m_path, reason(EIO)));
        throw Error(engineMessages::cannotWrite(m_path, reason(EIO)));
    case SQLITE_NOMEM:
        throw Error(QStringLiteral("Nicht genügend Arbeitsspeicher. Datei: %1").arg(m_path));
    default:
        break;
    }
    throw Error(engineMessages::sqlError(QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void SqliteConnection::exec(const QString &sql)
{
    // sqlite3_exec runs every statement in the text and stops at the first failure, whose error
    // fail then reads from the connection.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

qint64 SqliteConnection::scalar(const QString &sql)
{
    SqliteStatement statement(*this, sql);
    // No row gives 0, and so does a NULL in the first column, which sqlite3_column_int64 reads as
    // 0.
    return statement.step() ? statement.columnInt(0) : 0;
}

qint64 SqliteConnection::scalarPassingThrough(const QString &sql)
{
    // A negative size is in KiB, a positive one in pages: given back as it was.
    const qint64 cacheBefore = scalar(QStringLiteral("PRAGMA cache_size"));
    // -64 means 64 KiB of cache, whatever the page size.
    exec(QStringLiteral("PRAGMA cache_size=-64"));
    struct Restore {
        SqliteConnection &db;
        qint64 size;
        // Restores the size even when the statement throws; sqlite3_exec is called directly and
        // its result ignored, so the destructor itself never throws.
        ~Restore()
        {
            sqlite3_exec(db.handle(), QByteArray("PRAGMA cache_size=" + QByteArray::number(size)).constData(),
                         nullptr, nullptr, nullptr);
        }
    } restore{*this, cacheBefore};
    return scalar(sql);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

SqliteStatement::SqliteStatement(SqliteConnection &db, const QString &sql, QString *tail) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const char *rest = nullptr;
    // Only the first statement of the text is prepared; tail receives the rest.
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, &rest) != SQLITE_OK)
        db.fail();
    if (tail)
        *tail = QString::fromUtf8(rest);
    // One slot more than the parameter count, so a slot's index is the 1-based parameter number
    // and slot 0 stays unused.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)) + 1);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An invalid or null QVariant binds NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes before the local array goes away.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // Converted into the parameter's own buffer (quicker than SQLite's conversion from UTF-16),
            // which SQLite reads until the parameter is bound again.
            const QString &text = *static_cast<const QString *>(value.constData());
            if (index <= 0 || size_t(index) >= m_texts.size()) {
                rc = SQLITE_RANGE;
                break;
            }
            QByteArray &buffer = m_texts[size_t(index)];
            // Three bytes per UTF-16 unit cover the longest UTF-8 form, so 10 characters need at
            // most 30 bytes; at least 64 bytes spares regrowth for short texts.
            if (buffer.size() < text.size() * 3)
                buffer.resize(std::max<qsizetype>(text.size() * 3, 64));
            QStringEncoder toUtf8(QStringEncoder::Utf8);
            const char *end = toUtf8.appendToBuffer(buffer.data(), text);
            // SQLITE_STATIC: SQLite reads the buffer in place, which holds because only a new bind
            // of the same parameter rewrites it.
            rc = sqlite3_bind_text64(m_stmt, index, buffer.constData(),
                                     sqlite3_uint64(end - buffer.constData()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        default: {
            // Any other type is bound as its text form, copied by SQLite.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db.fail();
}

void SqliteStatement::bindAll(const QVariantList &values)
{
    // List item i goes to parameter i + 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before the error is raised, so it can run again.
    sqlite3_reset(m_stmt);
    m_db.fail();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Bindings become NULL; rewind keeps them, including texts that point into m_texts.
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::rewind()
{
    sqlite3_reset(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::columnDeclType(int column) const
{
    const char *type = sqlite3_column_decltype(m_stmt, column);
    // SQLite gives no declared type for expressions and computed columns; that yields an empty
    // string.
    return type ? QString::fromUtf8(type) : QString();
}

QVariant SqliteStatement::column(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_TEXT: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // SQL NULL becomes an invalid QVariant.
        return QVariant();
    }
}

qint64 SqliteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

} // namespace kv
