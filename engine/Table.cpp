// The table as a data set: its file's life (naming, opening, closing) and the texts of its current order.
// The cursor is in TableCursor.cpp, look-ups in TableKeys.cpp, writing in TablePosting.cpp, the file
// operations (create, indexes, copies) in TableMaintenance.cpp.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"
#include "engine/TableStatements.h"

#include <QDir>
#include <utility>

namespace kv {

Table::Table() = default;

Table::~Table()
{
    // Cleared first so that no close handler runs while the object is destroyed; close errors are
    // swallowed because a destructor must not throw.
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
    // An absolute name, or one with no folder, is the path itself; folder "/data" and name "a.db"
    // give "/data/a.db".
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
        // A path whose access cannot be determined counts as not writable.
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
        // The name is trimmed and compared without case; the first match wins, and -1 means no
        // field has it.
        if (m_fileDefs[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<FieldDef> Table::doOpen()
{
    const auto use = m_exclusive ? tableFiles::FileUse::Kind::Exclusive : tableFiles::FileUse::Kind::Shared;
    tableSchema::Opened opened = tableSchema::open(filePath(), use, m_readOnlyRequested);
    // A writable file whose indexes still sort through the engine's collations is reopened
    // upgraded before its fields are taken.
    if (!opened.readOnly && sortColumns::hasCollatedIndexes(opened.indexes))
        opened = openUpgraded(std::move(opened), use);
    SqliteConnection &db = *opened.db;
    m_fileDefs = opened.fields;
    m_sortFields = opened.sortFields;
    m_indexes = opened.indexes;
    noteSortFields();
    forgetOrderTexts();
    // An unknown index name fails the open before the connection is kept, so the connection held
    // by opened goes away with it.
    if (!m_indexName.isEmpty() && !currentIndex())
        throw Error(engineMessages::indexNotFound(m_indexName));
    m_readOnly = opened.readOnly;
    // Only a writable file is prepared for writing and has its parts and marked rows mended.
    if (!m_readOnly) {
        tableSchema::prepareForWriting(db, opened.wal);
        mendFileParts(db);
        repairMarkedRows(db);
    }
    m_use = std::move(opened.use);
    m_db = std::move(opened.db);
    // The statements are made only once m_db holds the connection they prepare against.
    m_statements = std::make_unique<Statements>(*m_db);
    m_current = -1;
    m_count = -1;
    resetOrder();

    QList<FieldDef> defs = m_fileDefs;
    for (FieldDef &def : defs) {
        // The file decides names and types; only the label and limits come from the configured
        // fields, matched without case, where a later duplicate overwrites an earlier one.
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
            // A pending batch is ended first; its errors are ignored so that closing always
            // completes.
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
    // Statements are dropped before the connection they refer to.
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
        // An empty index name selects the primary index; otherwise the first index matched without
        // case.
        if (m_indexName.isEmpty() ? index.primary : index.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

const QList<KeyPart> &Table::keyParts() const
{
    // Computed on first use and kept until forgetOrderTexts.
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
    // Statements prepared for the old order are dropped with its texts.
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
    // Parts "a" and "b" give "a DESC, b DESC, rowid DESC"; rowid last makes the order total, and
    // only the ascending clause is cached.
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
        // While the table is closed, the indexes are read anew from the file.
        m_indexes = indexDefs();
        forgetOrderTexts();
    }
    const IndexDef *index = currentIndex();
    return index ? index->fields : QStringList();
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
    // An unknown name restores the previous index and its texts before throwing, so the open table
    // keeps its order.
    if (!name.isEmpty() && !currentIndex()) {
        m_indexName = previous;
        forgetOrderTexts();
        throw Error(engineMessages::indexNotFound(name));
    }
    resetOrder();
    reportDataSetChanged();
}

} // namespace kv
