// The table's cursor over its current order: the places of records, moving, reading and refreshing.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/RecordStream.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace kv {

using tableSchema::inner;
using tableSchema::quoted;

namespace {

// Places read at least in one step when positions are asked for beyond those known, and at most in one
// step when the steps grow with what is known already.
constexpr int orderStepMinimum = 256;
constexpr int orderStepGrowthLimit = 1 << 16;

} // namespace

void Table::resetOrder()
{
    std::vector<SortKey::Collation> collations;
    for (const KeyPart &part : keyParts())
        collations.push_back(part.collation);
    m_order.reset(
        std::move(collations),
        [this](qint64 rowid) {
            const std::optional<SortKey> key = readKey(rowid);
            return key ? *key : SortKey::ofRowid(rowid);
        },
        [this](const SortKey &key) {
            qint64 predecessor = -1;
            readRowidsAfter(key, 1, true, [&](qint64 rowid) { predecessor = rowid; });
            return predecessor;
        });
    m_pos = -1;
    noteRowsReordered();
}

std::optional<SortKey> Table::readKey(qint64 rowid)
{
    if (!currentIndex())
        return SortKey::ofRowid(rowid);
    if (m_keySql.isEmpty()) {
        QStringList columns;
        for (const KeyPart &part : keyParts())
            columns.append(part.expression);
        m_keySql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(columns.join(u','), inner);
    }
    const int parts = int(keyParts().size());
    return m_statements->use(m_statements->key, m_keySql, [&](SqliteStatement &s) -> std::optional<SortKey> {
        s.bind(1, rowid);
        if (!s.step())
            return std::nullopt;
        return SortKey::fromColumns(s.handle(), 0, parts, rowid);
    });
}

int Table::readRowidsAfter(const SortKey &after, int limit, bool backwards,
                           const std::function<void(qint64)> &take)
{
    return readAfter(after, limit, backwards, QStringLiteral("rowid"),
                     [&](SqliteStatement &s) { take(s.columnInt(0)); });
}

int Table::readAfter(const SortKey &after, int limit, bool backwards, const QString &columns,
                     const std::function<void(SqliteStatement &)> &take)
{
    // The records after a key in the index order are those equal on the first parts and greater on the
    // next, for each number of equal parts from all down to none. A row value comparison would leave out
    // records with empty (null) key fields, which the index puts first; each step here is an index seek.
    const QList<KeyPart> &parts = keyParts();
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    int got = 0;
    for (int level = int(parts.size()); level >= 0 && got < limit; --level) {
        // Ordered by the parts from `level` on: the ones before are equal in every record found, and
        // SQLite follows an index only where the ORDER BY leaves out an expression it holds equal.
        QStringList ordered;
        for (int i = level; i < parts.size(); ++i)
            ordered.append(parts[i].expression + direction);
        ordered.append(QStringLiteral("rowid") + direction);
        const QString order = ordered.join(QStringLiteral(", "));
        QStringList equal;
        for (int i = 0; i < level; ++i)
            equal.append(parts[i].expression +
                         (after.isNull(i) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")));
        // The conditions on the part at `level` that put a record after (or before) the key.
        QStringList beyond;
        if (level == parts.size()) {
            beyond.append(backwards ? QStringLiteral("rowid < ?") : QStringLiteral("rowid > ?"));
        } else {
            const QString &expression = parts[level].expression;
            if (!backwards)
                beyond.append(after.isNull(level) ? expression + QStringLiteral(" IS NOT NULL")
                                                  : expression + QStringLiteral(" > ?"));
            else if (!after.isNull(level))
                beyond = {expression + QStringLiteral(" < ?"), expression + QStringLiteral(" IS NULL")};
        }
        for (const QString &condition : std::as_const(beyond)) {
            if (got >= limit)
                break;
            const QString sql =
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                    .arg(columns, inner, (QStringList(equal) << condition).join(QStringLiteral(" AND ")),
                         order);
            got += m_statements->use(sql, [&](SqliteStatement &s) {
                int bound = 0;
                for (int i = 0; i < level; ++i) {
                    if (!after.isNull(i))
                        after.bindPart(s.handle(), ++bound, i);
                }
                if (level == parts.size())
                    s.bind(++bound, after.rowid());
                else if (condition.endsWith(u'?'))
                    after.bindPart(s.handle(), ++bound, level);
                s.bind(++bound, limit - got);
                int rows = 0;
                while (s.step()) {
                    take(s);
                    ++rows;
                }
                return rows;
            });
        }
    }
    return got;
}

void Table::readOrderChunk(int rows)
{
    qint64 last = -1;
    int got = 0;
    const auto take = [&](qint64 rowid) {
        m_order.appendRead(rowid);
        last = rowid;
        ++got;
    };
    if (m_order.lastKey()) {
        got = readRowidsAfter(*m_order.lastKey(), rows, false, take);
    } else {
        m_statements->use(
            QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT ?").arg(inner, orderClause()),
            [&](SqliteStatement &s) {
                s.bind(1, rows);
                while (s.step())
                    take(s.columnInt(0));
                return 0;
            });
    }
    const bool complete = got < rows;
    m_order.endRead(last >= 0 ? readKey(last) : std::nullopt, complete);
    if (complete)
        m_count = m_order.size();
}

void Table::readOrderUntil(int size)
{
    while (m_order.size() < size && !m_order.complete()) {
        const int known = m_order.size();
        readOrderChunk(std::max({size - known, orderStepMinimum, std::min(known, orderStepGrowthLimit)}));
    }
}

int Table::positionOf(qint64 rowid)
{
    if (rowid == m_current && m_pos >= 0)
        return m_pos;
    const std::optional<SortKey> key = readKey(rowid);
    if (!key)
        return -1;
    while (!m_order.covers(*key) && !m_order.complete()) {
        const int known = m_order.size();
        readOrderChunk(std::max(orderStepMinimum, std::min(known, orderStepGrowthLimit)));
    }
    const int position = m_order.find(*key);
    if (rowid == m_current)
        m_pos = position;
    return position;
}

bool Table::cursorFirst()
{
    if (m_order.size() > 0) {
        m_current = m_order.at(0);
    } else if (m_order.complete()) {
        m_current = -1;
    } else {
        m_current = m_statements->use(
            QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT 1").arg(inner, orderClause()),
            [](SqliteStatement &s) { return s.step() ? s.columnInt(0) : qint64(-1); });
    }
    m_pos = m_current >= 0 ? 0 : -1;
    return m_current >= 0;
}

bool Table::cursorLast()
{
    if (m_order.complete()) {
        m_current = m_order.size() > 0 ? m_order.at(m_order.size() - 1) : -1;
        m_pos = m_order.size() - 1;
        return m_current >= 0;
    }
    m_current = m_statements->use(
        QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT 1").arg(inner, orderClause(true)),
        [](SqliteStatement &s) { return s.step() ? s.columnInt(0) : qint64(-1); });
    // The last record's place is the count, when that is known, without reading the order.
    m_pos = m_current >= 0 && m_count > 0 ? m_count - 1 : -1;
    return m_current >= 0;
}

int Table::cursorMoveBy(int distance)
{
    if (m_current < 0)
        return 0;
    const int from = positionOf(m_current);
    if (from < 0) { // the record went away meanwhile: start again at the first one
        cursorFirst();
        return 0;
    }
    int target = int(std::clamp<qint64>(qint64(from) + distance, 0, INT_MAX - 1));
    readOrderUntil(target + 1);
    if (m_order.size() == 0) {
        m_current = -1;
        m_pos = -1;
        return 0;
    }
    target = std::min(target, m_order.size() - 1);
    m_current = m_order.at(target);
    m_pos = target;
    return target - from;
}

int Table::cursorRecNo()
{
    if (m_current < 0)
        return 0;
    return positionOf(m_current) + 1;
}

int Table::cursorCount()
{
    if (m_order.complete())
        return m_order.size();
    if (m_count < 0)
        m_count = int(m_db->scalarPassingThrough(tableSchema::countSql(m_fileDefs)));
    return m_count;
}

int Table::cursorKnownCount(int wanted)
{
    if (m_count >= 0)
        return m_count;
    readOrderUntil(wanted);
    return m_order.size();
}

bool Table::cursorAllKnown()
{
    return m_count >= 0 || m_order.complete();
}

bool Table::cursorHasRecord()
{
    return m_current >= 0;
}

QVariantList Table::cursorRead()
{
    return readRow(m_current);
}

QVariantList Table::cursorReadAt(int row)
{
    readOrderUntil(row + 1);
    if (row >= m_order.size())
        return {};
    return readRow(m_order.at(row));
}

QVariantList Table::readRow(qint64 rowid)
{
    // The read that follows an insert gets the values as they were written: they went through the field
    // rules, which give each column the kind SQLite returns for it. Later reads ask the file again, as
    // other connections may change the record.
    if (rowid == m_written.rowid) {
        WrittenRow written = std::exchange(m_written, {});
        return written.values;
    }
    m_written = {};
    if (m_readSql.isEmpty()) {
        QStringList columns;
        for (const FieldDef &def : std::as_const(m_fileDefs))
            columns.append(quoted(def.name));
        m_readSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(columns.join(u','), inner);
    }
    return m_statements->use(m_statements->read, m_readSql, [&](SqliteStatement &s) {
        QVariantList row;
        s.bind(1, rowid);
        if (s.step()) {
            for (int i = 0; i < m_fileDefs.size(); ++i)
                row.append(s.column(i));
        }
        return row;
    });
}

QList<QVariantList> Table::cursorReadRange(int first, int count)
{
    readOrderUntil(first + count);
    const int n = std::min(count, m_order.size() - first);
    if (n <= 0)
        return {};
    // The rows of a screen read in one pass along the index, which holds every field of a table whose
    // index covers them (the file list): no look-up of each record in the table.
    if (m_readRangeColumns.isEmpty()) {
        QStringList columns{QStringLiteral("rowid")};
        for (const FieldDef &def : std::as_const(m_fileDefs))
            columns.append(quoted(def.name));
        m_readRangeColumns = columns.join(u',');
    }
    QList<QVariantList> rows;
    rows.reserve(n);
    bool inOrder = true;
    const auto take = [&](SqliteStatement &s) {
        if (rows.size() >= n || s.columnInt(0) != m_order.at(first + int(rows.size()))) {
            inOrder = false;
            return;
        }
        QVariantList values;
        values.reserve(m_fileDefs.size());
        for (int i = 0; i < m_fileDefs.size(); ++i)
            values.append(s.column(i + 1));
        rows.append(values);
    };
    const std::optional<SortKey> before = first > 0 ? readKey(m_order.at(first - 1)) : std::nullopt;
    if (first == 0) {
        m_statements->use(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT ?")
                              .arg(m_readRangeColumns, inner, orderClause()),
                          [&](SqliteStatement &s) {
                              s.bind(1, n);
                              while (s.step())
                                  take(s);
                              return 0;
                          });
    } else if (before) {
        readAfter(*before, n, false, m_readRangeColumns, take);
    }
    // Changed by another connection since the places were read: each record read by itself.
    if (!inOrder || rows.size() != n) {
        rows.clear();
        for (int row = first; row < first + n; ++row)
            rows.append(readRow(m_order.at(row)));
    }
    return rows;
}

std::unique_ptr<RecordStream> Table::cursorStream(const QList<int> &fields)
{
    QStringList columns;
    for (const int field : fields)
        columns.append(field >= 0 && field < m_fileDefs.size() ? quoted(m_fileDefs[field].name)
                                                               : QStringLiteral("NULL"));
    // A statement of its own, which stays on its row between the records handed out. Along an index the
    // records' pages come out of their order, each again and again: they are kept in memory while the
    // stream runs (up to 64 MiB; beyond that they are read again from the system's file cache).
    return RecordStream::ofStatement(
        std::make_unique<SqliteStatement>(
            *m_db,
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(u','), inner, orderClause())),
        currentIndex() ? 65536 : 0);
}

qint64 Table::cursorBookmarkAt(int row)
{
    readOrderUntil(row + 1);
    return row < m_order.size() ? m_order.at(row) : -1;
}

qint64 Table::cursorBookmark()
{
    return m_current;
}

bool Table::cursorGoto(qint64 id)
{
    if (id == m_current && id >= 0)
        return true;
    const bool exists = m_statements->use(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(inner),
                                          [&](SqliteStatement &s) {
                                              s.bind(1, id);
                                              return s.step();
                                          });
    if (!exists)
        return false;
    m_current = id;
    m_pos = -1;
    return true;
}

void Table::cursorRefresh()
{
    m_written = {};
    m_indexes = tableSchema::readIndexDefs(*m_db);
    forgetOrderTexts();
    if (!m_readOnly)
        repairMarkedRows(*m_db);
    m_count = -1;
    resetOrder();
    const qint64 current = std::exchange(m_current, -1);
    if (current < 0 || !cursorGoto(current))
        cursorFirst();
}

} // namespace kv
