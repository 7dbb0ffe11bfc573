#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/FileLock.h"
#include "engine/SortCollation.h"
#include "engine/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace kv {

namespace {

const QString primaryIndexSqlName = QStringLiteral("kv_primary");
// SQLite lets any number of NULLs through a unique index; this partial index beside a unique one-field
// index holds its empty keys and lets only one through. Never listed as an index of its own.
const QString blankKeyPrefix = QStringLiteral("kv_blank_");
const QString inner = QStringLiteral("\"records\"");

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString declType(const FieldDef &def)
{
    switch (def.type) {
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(def.size > 0 ? def.size : 255);
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Binary:
        return QStringLiteral("BLOB");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    }
    return QStringLiteral("TEXT");
}

bool isTextType(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

void prepareFile(SqliteConnection &db)
{
    db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // Posted records must survive a crash of the program: WAL with a synced commit. A table on
    // write-protected media stays readable in the mode it has.
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
        return;
    db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

// Looks at a file before SQLite does anything with it: a file that is no SQLite database at all, or one
// shorter than its own header says, is refused without being touched.
void checkFileShape(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(engineMessages::tableNotFound(path));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        throw Error(engineMessages::notATable(path));
    auto big = [&](int offset, int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header[offset + i]);
        return value;
    };
    const quint64 pageSize = big(16, 2) == 1 ? 65536 : big(16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        throw Error(engineMessages::tableDamaged(path));
    // The page count in the header holds when it was written together with the change counter, unless
    // a log beside the file still has to be played back (a copy into the file was cut short).
    const quint64 pages = big(28, 4);
    const bool logPending = QFileInfo(path + QStringLiteral("-wal")).size() > 0 ||
                            QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    if (!logPending && pages > 0 && big(24, 4) == big(92, 4) && quint64(file.size()) < pages * pageSize)
        throw Error(engineMessages::tableDamaged(path));
}

void requireTable(SqliteConnection &db)
{
    bool found = false;
    try {
        found = db.scalar(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='records'")) == 1;
    } catch (const Error &e) {
        if (e.message() == engineMessages::tableDamaged(db.path()))
            throw;
    }
    if (!found)
        throw Error(engineMessages::notATable(db.path()));
}

QList<FieldDef> readFieldDefs(SqliteConnection &db)
{
    QList<FieldDef> defs;
    SqliteStatement info(db, QStringLiteral("PRAGMA table_info(\"records\")"));
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    while (info.step()) {
        FieldDef def;
        def.name = info.column(1).toString();
        const QString type = info.column(2).toString().toUpper();
        if (type.startsWith(QLatin1String("VARCHAR")) || type.startsWith(QLatin1String("CHAR"))) {
            def.type = FieldType::Text;
            const auto match = width.match(type);
            def.size = match.hasMatch() ? match.captured(1).toInt() : 0;
        } else if (type == QLatin1String("SMALLINT")) {
            def.type = FieldType::SmallInt;
        } else if (type.contains(QLatin1String("INT"))) {
            def.type = FieldType::Integer;
        } else if (type == QLatin1String("TEXT") || type == QLatin1String("CLOB") ||
                   type == QLatin1String("MEMO")) {
            def.type = FieldType::Memo;
        } else if (type == QLatin1String("BLOB")) {
            def.type = FieldType::Binary;
        } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
                   type.contains(QLatin1String("DOUB"))) {
            def.type = FieldType::Float;
        } else {
            def.type = FieldType::Text;
        }
        defs.append(def);
    }
    return defs;
}

} // namespace

// Prepared statements of the open table, kept for its life; each is reset after use.
struct Table::Statements {
    SqliteConnection &db;
    QHash<QString, std::shared_ptr<SqliteStatement>> cache;

    explicit Statements(SqliteConnection &connection) : db(connection) {}
    template <typename Fn> auto use(const QString &sql, Fn fn)
    {
        auto &slot = cache[sql];
        if (!slot)
            slot = std::make_shared<SqliteStatement>(db, sql);
        std::shared_ptr<SqliteStatement> statement = slot;
        statement->reset();
        struct Resetter {
            SqliteStatement &s;
            ~Resetter() { s.reset(); }
        } resetter{*statement};
        return fn(*statement);
    }
};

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
    return QFileInfo(path).isFile();
}

void Table::setExclusive(bool exclusive)
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    m_exclusive = exclusive;
}

int Table::fileFieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fileDefs.size(); ++i) {
        if (m_fileDefs[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<IndexDef> Table::readIndexDefs(SqliteConnection &db) const
{
    QList<IndexDef> indexes;
    SqliteStatement list(db, QStringLiteral("PRAGMA index_list(\"records\")"));
    QList<QPair<QString, bool>> names;
    while (list.step()) {
        const QString sqlName = list.column(1).toString();
        if (list.column(3).toString() == QLatin1String("c") &&
            !sqlName.startsWith(blankKeyPrefix, Qt::CaseInsensitive))
            names.append({sqlName, list.column(2).toLongLong() != 0});
    }
    for (const auto &[sqlName, unique] : names) {
        IndexDef def;
        def.primary = sqlName.compare(primaryIndexSqlName, Qt::CaseInsensitive) == 0;
        def.name = def.primary ? QString() : sqlName;
        def.unique = unique;
        SqliteStatement info(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(sqlName)));
        while (info.step()) {
            if (info.column(5).toLongLong() == 0)
                continue; // the rowid SQLite keeps at the end
            def.fields.append(info.column(2).toString());
            if (info.column(4).toString().compare(QLatin1String("KVNOCASE"), Qt::CaseInsensitive) == 0)
                def.caseInsensitive = true;
        }
        indexes.append(def);
    }
    return indexes;
}

QList<FieldDef> Table::doOpen()
{
    const QString path = filePath();
    if (!tableFileExists(path))
        throw Error(engineMessages::tableNotFound(path));
    checkFileShape(path);
    auto lock =
        std::make_unique<FileLock>(path, m_exclusive ? FileLock::Kind::Exclusive : FileLock::Kind::Shared);
    auto db = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadWrite);
    requireTable(*db);
    prepareFile(*db);
    m_fileDefs = readFieldDefs(*db);
    m_indexes = readIndexDefs(*db);
    forgetOrderTexts();
    if (!m_indexName.isEmpty() && !currentIndex())
        throw Error(engineMessages::indexNotFound(m_indexName));
    m_lock = std::move(lock);
    m_db = std::move(db);
    m_statements = std::make_unique<Statements>(*m_db);
    m_readOnly = sqlite3_db_readonly(m_db->handle(), "main") == 1;
    m_current = -1;
    m_count = -1;
    invalidateOrder();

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
    m_insertSql.clear();
    m_statements.reset();
    m_db.reset();
    m_lock.reset();
    m_order.clear();
    m_orderValid = false;
    m_current = -1;
}

const IndexDef *Table::currentIndex() const
{
    for (const IndexDef &index : m_indexes) {
        if (m_indexName.isEmpty() ? index.primary : index.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

QString Table::keyExpression(const QString &field, bool caseInsensitive) const
{
    const int i = fileFieldIndex(field);
    QString expression = quoted(i >= 0 ? m_fileDefs[i].name : field);
    if (i >= 0 && isTextType(m_fileDefs[i].type))
        expression +=
            caseInsensitive ? QStringLiteral(" COLLATE KVNOCASE") : QStringLiteral(" COLLATE KVSORT");
    return expression;
}

void Table::forgetOrderTexts()
{
    m_orderClause.clear();
    m_locateSql.clear();
}

QString Table::orderClause(bool descending) const
{
    if (!descending && !m_orderClause.isEmpty())
        return m_orderClause;
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    if (const IndexDef *index = currentIndex()) {
        for (const QString &field : index->fields)
            parts.append(keyExpression(field, index->caseInsensitive) + direction);
    }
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

void Table::invalidateOrder()
{
    m_orderValid = false;
    m_order.clear();
    m_order.shrink_to_fit();
    m_pos = -1;
}

void Table::loadOrder()
{
    m_order.clear();
    if (m_count > 0)
        m_order.reserve(size_t(m_count));
    SqliteStatement statement(*m_db,
                              QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(inner, orderClause()));
    while (statement.step())
        m_order.push_back(statement.columnInt(0));
    m_orderValid = true;
    m_count = int(m_order.size());
    m_pos = -1;
}

void Table::ensureOrderList()
{
    if (!m_orderValid)
        loadOrder();
}

int Table::positionOf(qint64 rowid)
{
    ensureOrderList();
    if (m_pos >= 0 && m_pos < int(m_order.size()) && m_order[size_t(m_pos)] == rowid)
        return m_pos;
    const auto it = std::find(m_order.begin(), m_order.end(), rowid);
    m_pos = it == m_order.end() ? -1 : int(it - m_order.begin());
    return m_pos;
}

bool Table::cursorFirst()
{
    if (m_orderValid) {
        m_current = m_order.empty() ? -1 : m_order.front();
        m_pos = m_order.empty() ? -1 : 0;
        return m_current >= 0;
    }
    m_current = m_statements->use(
        QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT 1").arg(inner, orderClause()),
        [](SqliteStatement &s) { return s.step() ? s.columnInt(0) : qint64(-1); });
    return m_current >= 0;
}

bool Table::cursorLast()
{
    if (m_orderValid) {
        m_current = m_order.empty() ? -1 : m_order.back();
        m_pos = int(m_order.size()) - 1;
        return m_current >= 0;
    }
    m_current = m_statements->use(
        QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 LIMIT 1").arg(inner, orderClause(true)),
        [](SqliteStatement &s) { return s.step() ? s.columnInt(0) : qint64(-1); });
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
    const qint64 target = std::clamp<qint64>(qint64(from) + distance, 0, qint64(m_order.size()) - 1);
    m_pos = int(target);
    m_current = m_order[size_t(target)];
    return int(target - from);
}

int Table::cursorRecNo()
{
    if (m_current < 0)
        return 0;
    return positionOf(m_current) + 1;
}

int Table::cursorCount()
{
    if (m_orderValid)
        return int(m_order.size());
    if (m_count < 0)
        m_count = int(m_db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(inner)));
    return m_count;
}

int Table::recordCountFast()
{
    if (active())
        return cursorCount();
    SqliteConnection db(filePath(), SqliteConnection::Mode::ReadWrite);
    requireTable(db);
    return int(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(inner)));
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
    ensureOrderList();
    if (row >= int(m_order.size()))
        return {};
    return readRow(m_order[size_t(row)]);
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
    return m_statements->use(m_readSql, [&](SqliteStatement &s) {
        QVariantList row;
        s.bind(1, rowid);
        if (s.step()) {
            for (int i = 0; i < m_fileDefs.size(); ++i)
                row.append(s.column(i));
        }
        return row;
    });
}

qint64 Table::cursorBookmarkAt(int row)
{
    ensureOrderList();
    return row < int(m_order.size()) ? m_order[size_t(row)] : -1;
}

qint64 Table::cursorBookmark()
{
    return m_current;
}

bool Table::cursorGoto(qint64 id)
{
    const bool exists = m_statements->use(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(inner),
                                          [&](SqliteStatement &s) {
                                              s.bind(1, id);
                                              return s.step();
                                          });
    if (!exists)
        return false;
    m_current = id;
    return true;
}

void Table::cursorRefresh()
{
    m_written = {};
    m_indexes = readIndexDefs(*m_db);
    forgetOrderTexts();
    m_count = -1;
    invalidateOrder();
    if (m_current < 0 || !cursorGoto(m_current))
        cursorFirst();
}

bool Table::cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options)
{
    // The statement depends on the fields, on which values are empty and on the options: built once for
    // each such shape (scans look the same six fields up for every file).
    const int textMode = (options.caseInsensitive ? 1 : 0) | (options.partialKey ? 2 : 0);
    QByteArray shape;
    shape.reserve(fields.size() * 3);
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant &value = values[i];
        const bool empty = !value.isValid() || value.isNull();
        shape.append(char(fields[i] & 0xff));
        shape.append(char(fields[i] >> 8));
        shape.append(char(empty ? 'e' : '0' + textMode));
        if (!empty)
            binds.append(value);
    }
    QString &sql = m_locateSql[shape];
    if (sql.isEmpty()) {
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
                conditions.append(column + QStringLiteral(" COLLATE KVSORT = ?"));
            } else {
                conditions.append(QStringLiteral("kv_match(%1, ?, %2)").arg(column).arg(textMode));
            }
        }
        sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                  .arg(inner, conditions.join(QStringLiteral(" AND ")), orderClause());
    }
    const qint64 found = m_statements->use(sql, [&](SqliteStatement &s) {
        s.bindAll(binds);
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0)
        return false;
    m_current = found;
    return true;
}

void Table::writeInsert(const QVariantList &values)
{
    if (m_insertSql.isEmpty()) {
        QStringList columns;
        QStringList marks;
        for (const FieldDef &def : std::as_const(m_fileDefs)) {
            columns.append(quoted(def.name));
            marks.append(QStringLiteral("?"));
        }
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(inner, columns.join(u','), marks.join(u','));
    }
    m_written = {};
    m_statements->use(m_insertSql, [&](SqliteStatement &s) {
        s.bindAll(values);
        s.step();
        return 0;
    });
    m_current = m_db->lastInsertRowId();
    m_written = {m_current, values};
    if (m_count >= 0 && !m_orderValid)
        ++m_count;
    else
        m_count = -1;
    invalidateOrder();
    commitBatchIfFull();
}

void Table::writeUpdate(const QVariantList &before, const QVariantList &after)
{
    m_written = {};
    QStringList assignments;
    for (const FieldDef &def : std::as_const(m_fileDefs))
        assignments.append(quoted(def.name) + QStringLiteral("=?"));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(inner, assignments.join(u','));
    const int changed = m_statements->use(sql, [&](SqliteStatement &s) {
        s.bindAll(after);
        s.bind(int(after.size()) + 1, m_current);
        s.step();
        return m_db->changes();
    });
    if (changed == 0)
        throw Error(engineMessages::recordNotFound());
    // The order stays valid unless a key of the current order changed.
    if (const IndexDef *index = currentIndex()) {
        for (const QString &field : index->fields) {
            const int i = fileFieldIndex(field);
            if (i >= 0 && before.value(i) != after.value(i)) {
                invalidateOrder();
                break;
            }
        }
    }
    commitBatchIfFull();
}

void Table::writeDelete()
{
    m_written = {};
    const int position = positionOf(m_current);
    m_statements->use(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(inner), [&](SqliteStatement &s) {
        s.bind(1, m_current);
        s.step();
        return 0;
    });
    if (position < 0) {
        invalidateOrder();
        m_count = -1;
        cursorFirst();
        return;
    }
    m_order.erase(m_order.begin() + position);
    m_count = int(m_order.size());
    if (m_order.empty()) {
        m_current = -1;
        m_pos = -1;
    } else {
        m_pos = std::min(position, int(m_order.size()) - 1);
        m_current = m_order[size_t(m_pos)];
    }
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
    invalidateOrder();
    reportDataSetChanged();
}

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
    QStringList left;
    QVariantList binds;
    for (int i = 0; i < std::min<int>(int(values.size()), int(index->fields.size())); ++i) {
        Field &field = fieldByName(index->fields[i]);
        QVariant value = field.isNumeric() ? normalizedValue(field, values[i]) : values[i];
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            break; // an empty key part is the smallest: the search ends there
        if (!field.isNumeric())
            value = SortCollation::lowestOfFold(value.toString());
        left.append(keyExpression(index->fields[i], index->caseInsensitive));
        binds.append(value);
    }
    if (left.isEmpty()) {
        first();
        return;
    }
    const QString placeholders = QStringList(QList<QString>(binds.size(), QStringLiteral("?"))).join(u',');
    const QString condition = left.size() == 1
                                  ? left.front() + QStringLiteral(" >= ?")
                                  : QStringLiteral("(%1) >= (%2)").arg(left.join(u','), placeholders);
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                            .arg(inner, condition, orderClause());
    const qint64 found = m_statements->use(sql, [&](SqliteStatement &s) {
        s.bindAll(binds);
        return s.step() ? s.columnInt(0) : qint64(-1);
    });
    if (found < 0) { // past every key: the last record
        const bool has = cursorLast();
        setBofEof(!has, true);
        resyncAfterMove(has);
        return;
    }
    m_current = found;
    setBofEof(false, false);
    resyncAfterMove(true);
}

template <typename Fn> void Table::withExclusiveConnection(Fn fn)
{
    if (active()) {
        if (!m_exclusive)
            throw Error(engineMessages::notExclusive(filePath()));
        checkBrowseMode();
        m_written = {};
        fn(*m_db);
        m_indexes = readIndexDefs(*m_db);
        forgetOrderTexts();
        m_statements->cache.clear();
        return;
    }
    const QString path = filePath();
    if (!tableFileExists(path))
        throw Error(engineMessages::tableNotFound(path));
    FileLock lock(path, FileLock::Kind::Exclusive);
    SqliteConnection db(path, SqliteConnection::Mode::ReadWrite);
    requireTable(db);
    prepareFile(db);
    m_fileDefs = readFieldDefs(db);
    fn(db);
}

void Table::createTable()
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    const QString path = filePath();
    if (tableFileExists(path))
        deleteTableFile(path);
    QStringList columns;
    for (const FieldDef &def : std::as_const(m_fieldDefs))
        columns.append(quoted(def.name) + u' ' + declType(def));
    SqliteConnection db(path, SqliteConnection::Mode::Create);
    // Large pages keep the indexes of a million file-list records shallow: appending and looking keys
    // up touch fewer pages. The size is fixed when the file is made.
    db.exec(QStringLiteral("PRAGMA page_size=16384"));
    prepareFile(db);
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(inner, columns.join(QStringLiteral(", "))));
}

void Table::deleteTable()
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    deleteTableFile(filePath());
}

void Table::deleteTableFile(const QString &path)
{
    if (!tableFileExists(path))
        throw Error(engineMessages::tableNotFound(path));
    if (!FileLock::isFree(path))
        throw Error(engineMessages::tableInUse(path));
    if (!QFile::remove(path))
        throw Error(engineMessages::tableInUse(path));
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void Table::emptyTable()
{
    withExclusiveConnection([](SqliteConnection &db) { db.exec(QStringLiteral("DELETE FROM \"records\"")); });
    if (active()) {
        m_current = -1;
        m_count = 0;
        invalidateOrder();
        setBofEof(true, true);
        resyncAfterMove(false);
    }
}

void Table::packTable()
{
    withExclusiveConnection([](SqliteConnection &db) { db.exec(QStringLiteral("VACUUM")); });
}

void Table::rebuildIndexes()
{
    withExclusiveConnection([](SqliteConnection &db) { db.exec(QStringLiteral("REINDEX \"records\"")); });
}

void Table::addIndex(const QString &name, const QString &semicolonFields, bool primary, bool unique,
                     bool caseInsensitive)
{
    addIndex(
        IndexDef{name, semicolonFields.split(u';', Qt::SkipEmptyParts), primary, unique, caseInsensitive});
}

void Table::addIndex(const IndexDef &index)
{
    withExclusiveConnection([&](SqliteConnection &db) {
        const QList<IndexDef> existing = readIndexDefs(db);
        for (const IndexDef &other : existing) {
            if ((index.primary && other.primary) ||
                (!index.primary && other.name.compare(index.name, Qt::CaseInsensitive) == 0))
                throw Error(
                    engineMessages::indexExists(index.primary ? QStringLiteral("Primärindex") : index.name));
        }
        QStringList keys;
        for (const QString &field : index.fields) {
            if (fileFieldIndex(field) < 0)
                throw Error(engineMessages::fieldNotFound(field.trimmed()));
            keys.append(keyExpression(field, index.caseInsensitive));
        }
        const bool unique = index.primary || index.unique;
        const QString sqlName = index.primary ? primaryIndexSqlName : index.name;
        db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(sqlName), inner,
                         keys.join(QStringLiteral(", "))));
        if (unique && index.fields.size() == 1) {
            const QString column = quoted(m_fileDefs[fileFieldIndex(index.fields.first())].name);
            db.exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (ifnull(%3, '')) WHERE %3 IS NULL")
                        .arg(quoted(blankKeyPrefix + sqlName), inner, column));
        }
    });
    if (active()) {
        invalidateOrder();
        reportDataSetChanged();
    }
}

void Table::deleteIndex(const QString &name)
{
    withExclusiveConnection([&](SqliteConnection &db) {
        const QList<IndexDef> existing = readIndexDefs(db);
        const bool found = std::any_of(existing.begin(), existing.end(), [&](const IndexDef &other) {
            return !other.primary && !name.isEmpty() && other.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw Error(engineMessages::indexNotFound(name));
        db.exec(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(blankKeyPrefix + name)));
    });
    if (active()) {
        if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
            m_indexName.clear();
            forgetOrderTexts();
        }
        invalidateOrder();
        reportDataSetChanged();
    }
}

QList<IndexDef> Table::indexDefs()
{
    if (active())
        return m_indexes;
    const QString path = filePath();
    if (!tableFileExists(path))
        return {};
    SqliteConnection db(path, SqliteConnection::Mode::ReadWrite);
    requireTable(db);
    return readIndexDefs(db);
}

bool Table::hasPrimaryIndex()
{
    const QList<IndexDef> indexes = indexDefs();
    return std::any_of(indexes.begin(), indexes.end(), [](const IndexDef &index) { return index.primary; });
}

bool Table::hasIndex(const QString &name)
{
    const QList<IndexDef> indexes = indexDefs();
    return std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef &index) {
        return !index.primary && index.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void Table::copyTable(const QString &sourcePath, const QString &targetPath, const CopyProgress &progress)
{
    if (!tableFileExists(sourcePath))
        throw Error(engineMessages::tableNotFound(sourcePath));
    if (tableFileExists(targetPath) && !FileLock::isFree(targetPath))
        throw Error(engineMessages::tableInUse(targetPath));
    SqliteConnection source(sourcePath, SqliteConnection::Mode::ReadWrite);
    requireTable(source);
    const QString temporary = targetPath + QStringLiteral(".kvcopy");
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(temporary + QLatin1String(suffix));
    {
        SqliteConnection target(temporary, SqliteConnection::Mode::Create);
        sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!backup)
            target.fail(targetPath);
        // In steps of about a megabyte, so a caller can show how far the copy is.
        const qint64 pageSize = source.scalar(QStringLiteral("PRAGMA page_size"));
        const int pagesPerStep =
            progress ? int(std::max<qint64>(1, (1 << 20) / std::max<qint64>(1, pageSize))) : -1;
        int rc = SQLITE_OK;
        while (rc == SQLITE_OK) {
            rc = sqlite3_backup_step(backup, pagesPerStep);
            if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                const qint64 total = sqlite3_backup_pagecount(backup);
                progress((total - sqlite3_backup_remaining(backup)) * pageSize, total * pageSize);
            }
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            QFile::remove(temporary);
            source.fail(targetPath);
        }
        target.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        QFile::remove(temporary + QLatin1String(suffix));
        QFile::remove(targetPath + QLatin1String(suffix));
    }
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        QFile::remove(temporary);
        throw Error(engineMessages::tableInUse(targetPath));
    }
}

void Table::beginBatch(int rowsPerCommit)
{
    requireActive();
    if (m_batchSize > 0)
        return;
    checkBrowseMode();
    // Within a batch a commit is not synced to the disk: a commit reaches the file (and survives a crash of
    // the program) without waiting for the device; the batch's last commit syncs all of it.
    m_db->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Long runs touch the same index pages again and again: keep them in memory and copy the log into
    // the file less often.
    m_db->exec(QStringLiteral("PRAGMA cache_size=-32768"));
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

void Table::commitBatchIfFull()
{
    if (m_batchSize == 0 || ++m_batchPending < m_batchSize)
        return;
    commitBatch();
}

} // namespace kv
