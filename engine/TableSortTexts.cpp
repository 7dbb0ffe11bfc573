// The table's sort columns: values bound for them and through them, the terms that sort as its indexes do,
// the sort texts of other programs' rows, and the indexes of files of earlier versions made anew.
#include "engine/Table.h"

#include "engine/EngineError.h"
#include "engine/OneTransaction.h"
#include "engine/SqliteConnection.h"
#include "engine/TableSchema.h"

#include <algorithm>
#include <sqlite3.h>

namespace kv {

using tableSchema::quoted;

tableSchema::Opened Table::openUpgraded(tableSchema::Opened opened, tableFiles::FileUse::Kind use)
{
    const QString path = filePath();
    const auto release = [](tableSchema::Opened &file) {
        file.db.reset(); // before its use: closing the use's descriptor first would drop SQLite's locks
        file.use.reset();
    };
    const auto reopen = [&](tableFiles::FileUse::Kind kind) {
        release(opened);
        opened = tableSchema::open(path, kind, m_readOnlyRequested);
    };
    // The indexes are made anew only while no other table uses the file: one that had it open would go
    // on writing without sort texts. When another has it, this opening uses the old indexes.
    if (use == tableFiles::FileUse::Kind::Shared) {
        try {
            reopen(tableFiles::FileUse::Kind::Exclusive);
        } catch (const Error &) {
            reopen(use);
            return opened;
        }
    }
    SqliteConnection &db = *opened.db;
    try {
        tableSchema::prepareForWriting(db, opened.wal);
        opened.wal = true;
        // One transaction: a crash or a failure on the way leaves the file as it was, and it opens as
        // before.
        inOneTransaction(db,
                         [&] { sortColumns::upgrade(db, opened.fields, opened.sortFields, opened.indexes); });
    } catch (const Error &) {
        reopen(use);
        return opened;
    }
    if (use == tableFiles::FileUse::Kind::Shared)
        reopen(use);
    return opened;
}

void Table::mendFileParts(SqliteConnection &db)
{
    sortColumns::CompanionCheck check = sortColumns::checkCompanions(db, m_fileDefs, m_sortFields, m_indexes);
    if (!check.foreign.isEmpty())
        throw Error(engineMessages::foreignPart(filePath(), check.foreign));
    const QList<IndexDef> changed = changedOwnIndexes(db);
    if (changed.isEmpty() && check.intact)
        return;
    try {
        inOneTransaction(db, [&] {
            if (!changed.isEmpty()) {
                remakeIndexes(db, changed);
                // The triggers keep the keys of the indexes made now.
                check = sortColumns::checkCompanions(db, m_fileDefs, m_sortFields, m_indexes);
            }
            if (check.intact)
                return;
            sortColumns::writeCompanions(db, m_fileDefs, m_sortFields, m_indexes);
            // Rows written meanwhile may lack their sort texts or keep those of their old texts.
            if (check.sortTextsInDoubt)
                sortColumns::rewriteAll(db, m_sortFields);
        });
    } catch (const Error &error) {
        if (!changed.isEmpty())
            throw; // an index's own reason (records that break its key), or why the file cannot be written
        throw Error(engineMessages::partsNotMended(filePath(), error.message()));
    }
}

QList<IndexDef> Table::changedOwnIndexes(SqliteConnection &db) const
{
    QList<IndexDef> changed;
    for (const IndexDef &own : m_ownIndexes) {
        const auto found = std::find_if(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &index) {
            return own.primary ? index.primary
                               : !index.primary && index.name.compare(own.name, Qt::CaseInsensitive) == 0;
        });
        const bool fieldsThere = std::all_of(own.fields.begin(), own.fields.end(), [&](const QString &field) {
            return fileFieldIndex(field) >= 0;
        });
        if (found == m_indexes.end() || !fieldsThere)
            continue;
        IndexDef made = own;
        made.collated = found->collated; // a file of an earlier version keeps its form until its upgrade
        QStringList sortFields = m_sortFields;
        if (!made.collated) {
            for (const QString &field : sortColumns::textFieldsOf(made, m_fileDefs)) {
                if (!sortFields.contains(field, Qt::CaseInsensitive))
                    sortFields.append(field);
            }
        }
        if (!sortColumns::holdsAsMade(db, sortColumns::indexStatements(made, m_fileDefs, sortFields)))
            changed.append(made);
    }
    return changed;
}

void Table::remakeIndexes(SqliteConnection &db, const QList<IndexDef> &indexes)
{
    for (const IndexDef &index : indexes) {
        // Records that another program wrote while its index let them through keep the index from being
        // made: they are the user's to mend, the file stays as it is.
        requireUniqueKeys(db, index);
        sortColumns::dropIndex(db, index);
        if (!index.collated)
            sortColumns::addColumns(db, sortColumns::textFieldsOf(index, m_fileDefs), m_sortFields);
        sortColumns::createIndex(db, index, m_fileDefs, m_sortFields);
    }
    m_indexes = tableSchema::readIndexDefs(db);
    noteSortFields();
    forgetOrderTexts();
}

bool Table::repairMarkedRows(SqliteConnection &db)
{
    if (m_sortFields.isEmpty())
        return false;
    // Best done now; rows that cannot be written (another program holds the file) keep their place by
    // NOCASE until the next opening or refresh.
    try {
        // Mostly there are none: the look costs a read of one page, the writing statements are not made.
        if (!sortColumns::anyMarked(db))
            return false;
        db.exec(QStringLiteral("SAVEPOINT kv_repair"));
        try {
            sortColumns::repairMarked(db, m_sortFields);
        } catch (...) {
            sqlite3_exec(db.handle(), "ROLLBACK TO kv_repair", nullptr, nullptr, nullptr);
            sqlite3_exec(db.handle(), "RELEASE kv_repair", nullptr, nullptr, nullptr);
            throw;
        }
        db.exec(QStringLiteral("RELEASE kv_repair"));
    } catch (const Error &) {
    }
    return true;
}

void Table::settleMarkedRows()
{
    // The places read so far may have moved.
    if (repairMarkedRows(*m_db))
        resetOrder();
}

void Table::beginWriteTransaction()
{
    m_db->exec(QStringLiteral("BEGIN IMMEDIATE"));
    settleMarkedRows();
}

void Table::beginNextWriteTransaction()
{
    try {
        beginWriteTransaction();
    } catch (const Error &) {
        m_db->exec(QStringLiteral("BEGIN"));
    }
}

void Table::writeStep(const std::function<void()> &write)
{
    resumeBatchAfterLostGroup();
    if (m_sortFields.isEmpty() || sqlite3_get_autocommit(m_db->handle()) == 0) {
        write();
        return;
    }
    beginWriteTransaction();
    sqlite3 *handle = m_db->handle();
    try {
        write();
    } catch (...) {
        // The rows settled stay; SQLite took back the failed statement (an appender's group keeps the rows
        // before the failing one, as without a transaction).
        if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(handle);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        m_db->failWith(code);
    }
}

void Table::noteSortFields()
{
    m_sortFieldIndexes.clear();
    for (const QString &field : std::as_const(m_sortFields)) {
        const int i = fileFieldIndex(field);
        if (i >= 0)
            m_sortFieldIndexes.append(i);
    }
}

bool Table::hasSortColumn(int field) const
{
    return m_sortFieldIndexes.contains(field);
}

void Table::bindKeyValue(SqliteStatement &statement, int parameter, const KeyPart &part,
                         const QVariant &value)
{
    if (part.kind == KeyPart::Kind::SortText)
        sortColumns::bindSortText(statement, parameter, value);
    else
        statement.bind(parameter, value);
}

void Table::bindSortValues(SqliteStatement &statement, int first, const QVariantList &values)
{
    for (int i = 0; i < m_sortFieldIndexes.size(); ++i)
        sortColumns::bindValue(statement.handle(), first + i,
                               sortColumns::valueFor(values.value(m_sortFieldIndexes[i])));
}

QString Table::sortTerms(const QString &field) const
{
    const int i = fileFieldIndex(field);
    if (!active() || i < 0)
        return quoted(field.trimmed()) + QStringLiteral(" COLLATE KVSORT");
    IndexDef byField;
    byField.fields = {m_fileDefs[i].name};
    QStringList terms;
    for (const KeyPart &part : sortColumns::keyParts(byField, m_fileDefs, m_sortFields))
        terms.append(part.expression);
    return terms.join(QStringLiteral(", "));
}

} // namespace kv
