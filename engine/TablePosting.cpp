// Writing the table: inserts, updates and deletes kept in the current order, and batches of appends
// committed in groups.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <algorithm>
#include <climits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

namespace kv {

using tableSchema::inner;
using tableSchema::quoted;

bool Table::keyFieldsDiffer(const QVariantList &before, const QVariantList &after) const
{
    const IndexDef *index = currentIndex();
    if (!index)
        return false;
    for (const QString &field : index->fields) {
        const int i = fileFieldIndex(field);
        if (i >= 0 && before.value(i) != after.value(i))
            return true;
    }
    return false;
}

int Table::placeCurrentInOrder()
{
    // A record beyond the places read so far takes its place when the order is read on.
    m_pos = -1;
    const std::optional<SortKey> key = readKey(m_current);
    if (!key || !m_order.covers(*key))
        return m_order.size();
    m_pos = m_order.insertionPoint(*key);
    m_order.insert(m_pos, *key);
    return m_pos;
}

void Table::writeInsert(const QVariantList &values)
{
    requireWritable();
    // A record whose texts need no sort text (plain ASCII) is written without the sort columns.
    QList<QByteArray> sortTexts;
    bool anySortText = false;
    for (const int field : std::as_const(m_sortFieldIndexes)) {
        sortTexts.append(sortColumns::valueFor(values.value(field)));
        anySortText = anySortText || !sortTexts.back().isNull();
    }
    QString &sql = anySortText ? m_insertSortedSql : m_insertSql;
    if (sql.isEmpty()) {
        QStringList columns;
        for (const FieldDef &def : std::as_const(m_fileDefs))
            columns.append(quoted(def.name));
        if (anySortText) {
            for (const QString &field : std::as_const(m_sortFields))
                columns.append(quoted(sortColumns::columnOf(field)));
        }
        const QStringList marks(columns.size(), QStringLiteral("?"));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(inner, columns.join(u','), marks.join(u','));
    }
    m_written = {};
    qint64 inserted = -1;
    writeStep([&] {
        m_statements->use(
            anySortText ? m_statements->insertSorted : m_statements->insert, sql, [&](SqliteStatement &s) {
                s.bindAll(values);
                for (int i = 0; anySortText && i < sortTexts.size(); ++i)
                    sortColumns::bindValue(s.handle(), int(values.size()) + 1 + i, sortTexts[i]);
                s.step();
                return 0;
            });
        inserted = m_db->lastInsertRowId();
    });
    m_current = inserted;
    if (m_count >= 0)
        ++m_count;
    m_pos = -1;
    const int position = m_order.started() ? placeCurrentInOrder() : m_order.size();
    m_written = {m_current, values};
    noteRowChange(RowChange::Kind::Inserted, -1, position, m_current);
    commitBatchIfFull();
}

void Table::writeUpdate(const QVariantList &before, const QVariantList &after)
{
    requireWritable();
    m_written = {};
    const bool keyChanged = keyFieldsDiffer(before, after);
    if (m_updateSql.isEmpty()) {
        QStringList assignments;
        for (const FieldDef &def : std::as_const(m_fileDefs))
            assignments.append(quoted(def.name) + QStringLiteral("=?"));
        for (const QString &field : std::as_const(m_sortFields))
            assignments.append(quoted(sortColumns::columnOf(field)) + QStringLiteral("=?"));
        m_updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(inner, assignments.join(u','));
    }
    int from = -1;
    int changed = 0;
    writeStep([&] {
        // The place the record had, read before its key changes.
        from = m_order.started() ? positionOf(m_current) : m_pos;
        changed = m_statements->use(m_updateSql, [&](SqliteStatement &s) {
            s.bindAll(after);
            bindSortValues(s, int(m_fileDefs.size()) + 1, after);
            s.bind(int(m_fileDefs.size() + m_sortFields.size()) + 1, m_current);
            s.step();
            return m_db->changes();
        });
    });
    if (changed == 0)
        throw Error(engineMessages::recordNotFound());
    if (!keyChanged) {
        noteRowChange(RowChange::Kind::Updated, from, from, m_current);
    } else if (!m_order.started() || from < 0) {
        m_pos = -1;
        noteRowChange(RowChange::Kind::Moved, std::max(from, 0), m_order.size(), m_current);
    } else {
        m_order.remove(from);
        noteRowChange(RowChange::Kind::Moved, from, placeCurrentInOrder(), m_current);
    }
    commitBatchIfFull();
}

void Table::writeDelete()
{
    requireWritable();
    m_written = {};
    const qint64 deleted = m_current;
    const std::optional<SortKey> key = readKey(deleted);
    const int position = m_order.started() ? positionOf(deleted) : m_pos;
    m_statements->use(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(inner), [&](SqliteStatement &s) {
        s.bind(1, deleted);
        s.step();
        return 0;
    });
    if (m_count >= 0)
        --m_count;
    m_current = -1;
    m_pos = -1;
    if (m_order.started() && position >= 0) {
        m_order.remove(position);
        readOrderUntil(position + 1);
        if (m_order.size() > 0) {
            m_pos = std::min(position, m_order.size() - 1);
            m_current = m_order.at(m_pos);
        }
    } else if (key) {
        // The successor (or, after the last record, the predecessor) found through the index.
        const auto take = [&](qint64 rowid) { m_current = rowid; };
        if (readRowidsAfter(*key, 1, false, take) > 0)
            m_pos = position;
        else
            readRowidsAfter(*key, 1, true, take);
    }
    noteRowChange(RowChange::Kind::Removed, std::max(position, 0), -1, deleted);
    commitBatchIfFull();
}

void Table::beginBatch(int rowsPerCommit)
{
    requireActive();
    if (m_batchSize > 0)
        return;
    requireWritable();
    checkBrowseMode();
    // Within a batch a commit is not synced to the disk: a commit reaches the file (and survives a crash of
    // the program) without waiting for the device; the batch's last commit syncs all of it.
    m_db->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Long runs touch the same index pages again and again: keep more of them in memory and copy the log
    // into the file less often. The cache stays small enough that a run over a million records needs no
    // more memory than one over a hundred thousand; a page it misses comes from the system's file cache.
    m_db->exec(QStringLiteral("PRAGMA cache_size=-8192"));
    m_db->exec(QStringLiteral("PRAGMA wal_autocheckpoint=2048"));
    try {
        beginWriteTransaction();
    } catch (const Error &) {
        restoreAfterBatch();
        throw;
    }
    m_batchSize = std::max(1, rowsPerCommit);
    m_batchPending = 0;
    m_batchCommitted = 0;
    m_batchLost = 0;
}

void Table::endBatch()
{
    if (m_batchSize == 0)
        return;
    m_batchSize = 0;
    try {
        commitGroup();
    } catch (...) {
        restoreAfterBatch();
        throw;
    }
    restoreAfterBatch();
    // A checkpoint syncs the log before it copies it into the file, and the file after.
    m_db->exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

namespace {

// Whether the device holding the file has room for what copying the log into it adds: the pages the
// file grows by, the commit's own page and one more. True where the system does not say (a file system
// that gives no sizes at all).
bool roomToCopyLogIntoFile(SqliteConnection &db)
{
    const char *file = sqlite3_db_filename(db.handle(), "main");
    struct stat info = {};
    struct statvfs device = {};
    if (!file || !*file || ::stat(file, &info) != 0 || ::statvfs(file, &device) != 0 || device.f_blocks == 0)
        return true;
    const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size"));
    const qint64 growth = db.scalar(QStringLiteral("PRAGMA page_count")) * pageSize - qint64(info.st_size);
    return growth <= 0 || qint64(device.f_bavail) * qint64(device.f_frsize) >= growth + 2 * pageSize;
}

} // namespace

void Table::commitGroup()
{
    sqlite3 *handle = m_db->handle();
    if (sqlite3_get_autocommit(handle) != 0) {
        // SQLite took the group back (the failing write said why).
        m_batchLost += std::exchange(m_batchPending, 0);
        return;
    }
    try {
        // The group's pages go into the log first, so that its size on the device is known: a log that is
        // committed but cannot be copied into the file for want of room would stay beside it for good.
        const int flushed = sqlite3_db_cacheflush(handle);
        if (flushed != SQLITE_OK)
            m_db->failWith(flushed);
        if (!roomToCopyLogIntoFile(*m_db))
            throw Error(engineMessages::diskFull(m_db->path()));
        m_db->exec(QStringLiteral("COMMIT"));
    } catch (const Error &) {
        if (sqlite3_get_autocommit(handle) == 0)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        m_batchLost += std::exchange(m_batchPending, 0);
        throw;
    }
    m_batchCommitted += std::exchange(m_batchPending, 0);
}

void Table::resumeBatchAfterLostGroup()
{
    if (m_batchSize == 0 || sqlite3_get_autocommit(m_db->handle()) == 0)
        return;
    m_batchLost += std::exchange(m_batchPending, 0);
    beginNextWriteTransaction();
}

void Table::restoreAfterBatch()
{
    m_db->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    m_db->exec(QStringLiteral("PRAGMA cache_size=-2000"));
    m_db->exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
}

void Table::commitBatch()
{
    if (m_batchSize == 0 || (m_batchPending == 0 && sqlite3_get_autocommit(m_db->handle()) == 0))
        return;
    try {
        commitGroup();
    } catch (const Error &) {
        beginNextWriteTransaction();
        throw;
    }
    // Copied into the file at once: a later group that fills the device then leaves no committed log
    // behind that would need room on it to be copied.
    sqlite3_wal_checkpoint_v2(m_db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    beginNextWriteTransaction();
}

int Table::rowsUntilCommit() const
{
    return m_batchSize > 0 ? m_batchSize - m_batchPending : INT_MAX;
}

void Table::noteAppended(int rows)
{
    if (rows <= 0)
        return;
    m_written = {};
    if (m_count >= 0)
        m_count += rows;
    if (m_order.started())
        resetOrder();
    if (m_batchSize > 0) {
        m_batchPending += rows;
        if (m_batchPending >= m_batchSize)
            commitBatch();
    }
}

void Table::commitBatchIfFull()
{
    if (m_batchSize == 0 || ++m_batchPending < m_batchSize)
        return;
    commitBatch();
}

} // namespace kv
