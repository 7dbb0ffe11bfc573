// The table as a data set: opening, the cursor over the current order, finding keys, and writing.
// The file operations (create, indexes, copies) are in TableMaintenance.cpp.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/RecordStream.h"
#include "engine/SortCollation.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <QDir>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <sqlite3.h>
#include <utility>

namespace kv {

using tableSchema::inner;
using tableSchema::isTextType;
using tableSchema::quoted;

namespace {

// Places read at least in one step when positions are asked for beyond those known, and at most in one
// step when the steps grow with what is known already.
constexpr int orderStepMinimum = 256;
constexpr int orderStepGrowthLimit = 1 << 16;

} // namespace

Table::Table() = default;

Table::~Table()
{
    beforeClose = nullptr;
    afterClose = nullptr;
    try {
        close();
    } catch (...) {
    }
}

void Table::setTableName(const QString &name)
{
    requireBrowseOrInactive();
    if (active())
        throw Error(engineMessages::alreadyActive());
    m_tableName = name;
}

void Table::setDatabaseName(const QString &folder)
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    m_databaseName = folder;
}

QString Table::filePath() const
{
    if (m_tableName.startsWith(u'/') || m_databaseName.isEmpty())
        return m_tableName;
    return QDir(m_databaseName).filePath(m_tableName);
}

bool Table::exists() const
{
    return tableFileExists(filePath());
}

bool Table::tableFileExists(const QString &path)
{
    return tableFiles::exists(path);
}

bool Table::tableFileWritable(const QString &path)
{
    try {
        return tableFiles::accessFor(path) == tableFiles::Access::Writable;
    } catch (const Error &) {
        return false;
    }
}

void Table::setExclusive(bool exclusive)
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    m_exclusive = exclusive;
}

void Table::setReadOnly(bool readOnly)
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    m_readOnlyRequested = readOnly;
}

int Table::fileFieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fileDefs.size(); ++i) {
        if (m_fileDefs[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<FieldDef> Table::doOpen()
{
    const auto use = m_exclusive ? tableFiles::FileUse::Kind::Exclusive : tableFiles::FileUse::Kind::Shared;
    tableSchema::Opened opened = tableSchema::open(filePath(), use, m_readOnlyRequested);
    if (!opened.readOnly && sortColumns::hasCollatedIndexes(opened.indexes))
        opened = openUpgraded(std::move(opened), use);
    SqliteConnection &db = *opened.db;
    m_fileDefs = opened.fields;
    m_sortFields = opened.sortFields;
    m_indexes = opened.indexes;
    noteSortFields();
    forgetOrderTexts();
    if (!m_indexName.isEmpty() && !currentIndex())
        throw Error(engineMessages::indexNotFound(m_indexName));
    m_readOnly = opened.readOnly;
    if (!m_readOnly) {
        tableSchema::prepareForWriting(db, opened.wal);
        repairMarkedRows(db);
    }
    m_use = std::move(opened.use);
    m_db = std::move(opened.db);
    m_statements = std::make_unique<Statements>(*m_db);
    m_current = -1;
    m_count = -1;
    resetOrder();

    QList<FieldDef> defs = m_fileDefs;
    for (FieldDef &def : defs) {
        for (const FieldDef &configured : std::as_const(m_fieldDefs)) {
            if (configured.name.compare(def.name, Qt::CaseInsensitive) != 0)
                continue;
            def.displayLabel = configured.displayLabel;
            def.minValue = configured.minValue;
            def.maxValue = configured.maxValue;
        }
    }
    return defs;
}

void Table::doClose()
{
    if (m_batchSize > 0) {
        try {
            endBatch();
        } catch (...) {
        }
    }
    m_written = {};
    m_readSql.clear();
    m_readRangeColumns.clear();
    m_insertSql.clear();
    m_insertSortedSql.clear();
    m_updateSql.clear();
    m_statements.reset();
    m_db.reset();
    m_use.reset();
    m_order.clear();
    m_current = -1;
    m_pos = -1;
}

QString Table::readOnlyMessage() const
{
    return engineMessages::writeProtected(filePath());
}

void Table::requireWritable() const
{
    if (m_readOnly)
        throw Error(readOnlyMessage());
}

const IndexDef *Table::currentIndex() const
{
    for (const IndexDef &index : m_indexes) {
        if (m_indexName.isEmpty() ? index.primary : index.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

const QList<KeyPart> &Table::keyParts() const
{
    if (!m_keyPartsKnown) {
        const IndexDef *index = currentIndex();
        m_keyParts = index ? sortColumns::indexParts(*index, m_fileDefs, m_sortFields) : QList<KeyPart>();
        m_keyPartsKnown = true;
    }
    return m_keyParts;
}

void Table::forgetOrderTexts()
{
    m_orderClause.clear();
    m_keySql.clear();
    m_keyParts.clear();
    m_keyPartsKnown = false;
    if (m_statements) {
        m_statements->locate.clear();
        m_statements->key.reset();
    }
}

void Table::forgetStatements()
{
    m_statements = std::make_unique<Statements>(*m_db);
}

QString Table::orderClause(bool descending) const
{
    if (!descending && !m_orderClause.isEmpty())
        return m_orderClause;
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (const KeyPart &part : keyParts())
        parts.append(part.expression + direction);
    parts.append(QStringLiteral("rowid") + direction);
    const QString clause = parts.join(QStringLiteral(", "));
    if (!descending)
        m_orderClause = clause;
    return clause;
}

QStringList Table::indexFieldNames()
{
    if (!active()) {
        m_indexes = indexDefs();
        forgetOrderTexts();
    }
    const IndexDef *index = currentIndex();
    return index ? index->fields : QStringList();
}

// --- the order and the places of records ----------------------------------------------------------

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

bool Table::cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options)
{
    // The statement depends on the fields, on which values are empty and on the options: built once for
    // each such shape (scans look the same six fields up for every file).
    const int textMode = (options.caseInsensitive ? 1 : 0) | (options.partialKey ? 2 : 0);
    QVarLengthArray<char, 3 * 16> shapeBytes(fields.size() * 3);
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant &value = values[i];
        const bool empty = !value.isValid() || value.isNull();
        shapeBytes[3 * i] = char(fields[i] & 0xff);
        shapeBytes[3 * i + 1] = char(fields[i] >> 8);
        shapeBytes[3 * i + 2] = char(empty ? 'e' : '0' + textMode);
    }
    // Looked up without a copy of the shape; a new one is kept as a copy.
    const QByteArray shape = QByteArray::fromRawData(shapeBytes.constData(), shapeBytes.size());
    auto known = m_statements->locate.find(shape);
    if (known == m_statements->locate.end())
        known = m_statements->locate.insert(QByteArray(shape.constData(), shape.size()), nullptr);
    std::shared_ptr<SqliteStatement> &slot = known.value();
    QString sql;
    if (!slot) {
        QStringList conditions;
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &def = m_fileDefs[fields[i]];
            const QString column = quoted(def.name);
            const QVariant &value = values[i];
            if (!value.isValid() || value.isNull()) {
                conditions.append(isTextType(def.type) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                                       : QStringLiteral("%1 IS NULL").arg(column));
            } else if (!isTextType(def.type)) {
                conditions.append(column + QStringLiteral(" = ?"));
            } else if (textMode == 0) {
                // Equal under the sort order means the same text, and the index can answer it.
                conditions.append(exactTextCondition(fields[i]));
            } else {
                conditions.append(QStringLiteral("kv_match(%1, ?, %2)").arg(column).arg(textMode));
            }
        }
        sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                  .arg(inner, conditions.join(QStringLiteral(" AND ")), orderClause());
    }
    const qint64 found = m_statements->use(slot, sql, [&](SqliteStatement &s) {
        int bound = 0;
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant &value = values[i];
            if (!value.isValid() || value.isNull())
                continue;
            if (textMode == 0 && hasSortColumn(fields[i]))
                sortColumns::bindSortText(s, ++bound, value);
            s.bind(++bound, value);
        }
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0)
        return false;
    if (found != m_current)
        m_pos = -1;
    m_current = found;
    return true;
}

QString Table::exactTextCondition(int field) const
{
    const QString column = quoted(m_fileDefs[field].name);
    if (!hasSortColumn(field))
        return column + QStringLiteral(" COLLATE KVSORT = ?");
    // The sort text first, so that an index sorting the field finds the record.
    return QStringLiteral("ifnull(%1,%2) COLLATE NOCASE = ? AND %2 = ?")
        .arg(quoted(sortColumns::columnOf(m_fileDefs[field].name)), column);
}

// --- writing --------------------------------------------------------------------------------------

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
    m_statements->use(anySortText ? m_statements->insertSorted : m_statements->insert, sql,
                      [&](SqliteStatement &s) {
                          s.bindAll(values);
                          for (int i = 0; anySortText && i < sortTexts.size(); ++i)
                              sortColumns::bindValue(s.handle(), int(values.size()) + 1 + i, sortTexts[i]);
                          s.step();
                          return 0;
                      });
    m_current = m_db->lastInsertRowId();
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
    // The place the record had, read before its key changes.
    const int from = m_order.started() ? positionOf(m_current) : m_pos;
    if (m_updateSql.isEmpty()) {
        QStringList assignments;
        for (const FieldDef &def : std::as_const(m_fileDefs))
            assignments.append(quoted(def.name) + QStringLiteral("=?"));
        for (const QString &field : std::as_const(m_sortFields))
            assignments.append(quoted(sortColumns::columnOf(field)) + QStringLiteral("=?"));
        m_updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(inner, assignments.join(u','));
    }
    const int changed = m_statements->use(m_updateSql, [&](SqliteStatement &s) {
        s.bindAll(after);
        bindSortValues(s, int(m_fileDefs.size()) + 1, after);
        s.bind(int(m_fileDefs.size() + m_sortFields.size()) + 1, m_current);
        s.step();
        return m_db->changes();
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

void Table::setIndexName(const QString &name)
{
    if (!active()) {
        m_indexName = name;
        forgetOrderTexts();
        return;
    }
    checkBrowseMode();
    const QString previous = m_indexName;
    m_indexName = name;
    forgetOrderTexts();
    if (!name.isEmpty() && !currentIndex()) {
        m_indexName = previous;
        forgetOrderTexts();
        throw Error(engineMessages::indexNotFound(name));
    }
    resetOrder();
    reportDataSetChanged();
}

// --- keys -----------------------------------------------------------------------------------------

bool Table::findKey(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    const QStringList keys = indexFieldNames();
    if (keys.isEmpty())
        throw Error(engineMessages::noPrimaryIndex());
    const int n = std::min<int>(int(values.size()), int(keys.size()));
    QList<int> fields;
    QVariantList converted;
    for (int i = 0; i < n; ++i) {
        Field &field = fieldByName(keys[i]);
        fields.append(field.index());
        converted.append(field.isNumeric() ? normalizedValue(field, values[i]) : values[i]);
    }
    if (!cursorLocate(fields, converted, {}))
        return false;
    setBofEof(false, false);
    resyncAfterMove(true);
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    const IndexDef *index = currentIndex();
    if (!index)
        throw Error(engineMessages::noPrimaryIndex());
    const QList<KeyPart> &parts = keyParts();
    QList<KeyValue> left;
    const int n = std::min<int>(int(values.size()), int(index->fields.size()));
    int p = 0; // the first part of field i
    for (int i = 0; i < n && p < parts.size(); ++i) {
        const KeyPart &part = parts[p];
        const bool paired = part.kind == KeyPart::Kind::SortText && p + 1 < parts.size() &&
                            parts[p + 1].field == part.field && parts[p + 1].kind == KeyPart::Kind::Value;
        Field &field = fieldByName(index->fields[i]);
        const QVariant value = field.isNumeric() ? normalizedValue(field, values[i]) : values[i];
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            break; // an empty key part is the smallest: the search ends there
        const bool last = i + 1 == n;
        if (field.isNumeric() || (part.kind != KeyPart::Kind::Collated && !paired) ||
            (part.kind == KeyPart::Kind::Collated && index->caseInsensitive)) {
            left.append({part, value});
        } else {
            // Texts are compared without regard to case. The index keeps the spellings of one text
            // apart (exact order as the tie-break), so a leading field takes the spelling stored with
            // the fields before it: the one typed, else the first; the last field takes the smallest
            // spelling, so typing a prefix lands on its first record.
            const QString typed = value.toString();
            QString spelling = SortCollation::lowestOfFold(typed);
            if (!last) {
                const QString stored = storedSpelling(left, part, paired ? &parts[p + 1] : nullptr, typed);
                if (!stored.isNull())
                    spelling = stored;
            }
            if (!paired) {
                left.append({part, spelling});
            } else {
                left.append({part, last ? typed : spelling});
                if (!last)
                    left.append({parts[p + 1], spelling});
            }
        }
        p += paired ? 2 : 1;
    }
    if (left.isEmpty()) {
        first();
        return;
    }
    QStringList expressions;
    for (const KeyValue &key : std::as_const(left))
        expressions.append(key.part.expression);
    const QString placeholders = QStringList(QList<QString>(left.size(), QStringLiteral("?"))).join(u',');
    const QString condition = left.size() == 1
                                  ? expressions.front() + QStringLiteral(" >= ?")
                                  : QStringLiteral("(%1) >= (%2)").arg(expressions.join(u','), placeholders);
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                            .arg(inner, condition, orderClause());
    const qint64 found = m_statements->use(sql, [&](SqliteStatement &s) {
        for (int k = 0; k < left.size(); ++k)
            bindKeyValue(s, k + 1, left[k].part, left[k].value);
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0) { // past every key: the last record
        const bool has = cursorLast();
        setBofEof(!has, true);
        resyncAfterMove(has);
        return;
    }
    if (found != m_current)
        m_pos = -1;
    m_current = found;
    setBofEof(false, false);
    resyncAfterMove(true);
}

QString Table::storedSpelling(const QList<KeyValue> &equal, const KeyPart &part, const KeyPart *exact,
                              const QString &typed)
{
    QStringList conditions;
    for (const KeyValue &key : equal)
        conditions.append(key.part.expression + QStringLiteral(" = ?"));
    const QString column = quoted(m_fileDefs[part.field].name);
    // The first spelling among the records equal on the parts before whose part compares so with value.
    const auto firstFrom = [&](const QStringList &tests, const QList<KeyValue> &values) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                .arg(column, inner, (conditions + tests).join(QStringLiteral(" AND ")),
                                     exact ? part.expression + u',' + exact->expression : part.expression);
        return m_statements->use(sql, [&](SqliteStatement &s) {
            int bound = 0;
            for (const KeyValue &key : equal + values)
                bindKeyValue(s, ++bound, key.part, key.value);
            return s.step() ? s.column(0).toString() : QString();
        });
    };
    if (exact) {
        // The sort text finds the spellings of the text; the field itself the one typed.
        if (!firstFrom({part.expression + QStringLiteral(" = ?"), exact->expression + QStringLiteral(" = ?")},
                       {{part, typed}, {*exact, typed}})
                 .isNull())
            return typed;
        return firstFrom({part.expression + QStringLiteral(" = ?")}, {{part, typed}});
    }
    if (!firstFrom({part.expression + QStringLiteral(" = ?")}, {{part, typed}}).isNull())
        return typed;
    const QString first =
        firstFrom({part.expression + QStringLiteral(" >= ?")}, {{part, SortCollation::lowestOfFold(typed)}});
    if (!first.isNull() && SortCollation::compareFolded(first.toUtf8(), typed.toUtf8()) == 0)
        return first;
    return {};
}

// --- batches --------------------------------------------------------------------------------------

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
    m_db->exec(QStringLiteral("BEGIN"));
    m_batchSize = std::max(1, rowsPerCommit);
    m_batchPending = 0;
    m_batchCommitted = 0;
}

void Table::endBatch()
{
    if (m_batchSize == 0)
        return;
    m_batchSize = 0;
    m_db->exec(QStringLiteral("COMMIT"));
    m_batchCommitted += std::exchange(m_batchPending, 0);
    m_db->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    m_db->exec(QStringLiteral("PRAGMA cache_size=-2000"));
    m_db->exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
    // A checkpoint syncs the log before it copies it into the file, and the file after.
    m_db->exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void Table::commitBatch()
{
    if (m_batchSize == 0 || m_batchPending == 0)
        return;
    m_db->exec(QStringLiteral("COMMIT"));
    m_batchCommitted += std::exchange(m_batchPending, 0);
    m_db->exec(QStringLiteral("BEGIN"));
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
