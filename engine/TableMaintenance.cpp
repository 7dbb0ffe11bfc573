// The table's file operations: creating, deleting, emptying and packing it, its indexes, and copies.
#include "engine/EngineError.h"
#include "engine/OneTransaction.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "engine/TableReplacement.h"
#include "engine/TableSchema.h"
#include "platform/SystemErrorText.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sqlite3.h>

namespace kv {

using tableSchema::inner;
using tableSchema::quoted;

namespace {

using Use = tableFiles::FileUse::Kind;

// Whether a table of this or another process holds the file.
bool inUse(const QString &path)
{
    // Only copyTable asks this, and only for a target that exists: a target any table still holds
    // is refused before anything is written.
    return !tableFiles::FileUse::isFree(path);
}

// An index as messages name it.
QString shownName(const IndexDef &index)
{
    // The primary index is named by this fixed text whatever name it is stored under, so messages
    // about it read alike for every table.
    return index.primary ? QStringLiteral("Primärindex") : index.name;
}

// Large pages keep the indexes of a million file-list records shallow: appending and looking keys up
// touch fewer pages. Only a file without any content takes the size.
const QString largePages = QStringLiteral("PRAGMA page_size=16384");

// One column per definition, in the order of defs, each quoted and declared with the type
// tableSchema gives it; no index is made here.
QString createTableStatement(const QList<FieldDef> &defs)
{
    QStringList columns;
    for (const FieldDef &def : defs)
        columns.append(quoted(def.name) + u' ' + tableSchema::declType(def));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(inner, columns.join(QStringLiteral(", ")));
}

// Errors of the removal are swallowed so that the caller's own exception is the one rethrown.
void removeCopy(const QString &temporary)
{
    try {
        tableFiles::remove(temporary);
    } catch (const Error &) {
        // Nothing was made, or the leftover goes at the next copy into the folder.
    }
}

} // namespace

// Runs fn on a connection that holds the file alone. An open table must already be open
// exclusively and writable and in browse mode, and fn uses its own connection. A closed table's
// file is opened exclusively just for this call, and openUpgraded runs first where the file has
// collated indexes, so fn always sees the upgraded layout.
template <typename Fn> void Table::withExclusiveConnection(Fn fn)
{
    if (active()) {
        if (!m_exclusive)
            throw Error(engineMessages::notExclusive(filePath()));
        requireWritable();
        checkBrowseMode();
        m_written = {};
        fn(*m_db);
        // fn may have added or dropped indexes and sort columns, so the schema is read again and
        // every SQL text and prepared statement built on the old one is dropped.
        m_indexes = tableSchema::readIndexDefs(*m_db);
        tableSchema::readFieldDefs(*m_db, &m_sortFields);
        noteSortFields();
        m_insertSql.clear();
        m_insertSortedSql.clear();
        m_updateSql.clear();
        forgetOrderTexts();
        forgetStatements();
        return;
    }
    tableSchema::Opened opened = tableSchema::open(filePath(), Use::Exclusive, false);
    if (opened.readOnly)
        throw Error(engineMessages::writeProtected(filePath()));
    if (sortColumns::hasCollatedIndexes(opened.indexes))
        opened = openUpgraded(std::move(opened), Use::Exclusive);
    // Kept so that makeIndex and duplicateKey resolve field names against this file while the
    // table is closed.
    m_fileDefs = opened.fields;
    m_sortFields = opened.sortFields;
    noteSortFields();
    fn(*opened.db);
}

// Replaces any file of that path, then sets the page size while the new file is still without
// content. Columns come from m_fieldDefs and no index is made.
void Table::createTable()
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    const QString path = filePath();
    if (tableFileExists(path))
        deleteTableFile(path);
    SqliteConnection db(path, SqliteConnection::Mode::Create);
    db.exec(largePages);
    tableSchema::prepareForWriting(db);
    db.exec(createTableStatement(m_fieldDefs));
}

// Returns false and leaves the file untouched when it already holds any schema object; otherwise
// table and indexes are made in one transaction and true is returned.
bool Table::createTableIfAbsent(const QList<IndexDef> &indexes)
{
    if (active())
        throw Error(engineMessages::alreadyActive());
    const QString path = filePath();
    SqliteConnection db(path, SqliteConnection::Mode::Create);
    // One another program made keeps its own page size.
    db.exec(largePages);
    // The write lock first, with SQLite's wait: a maker in another process is waited for, and its table
    // then found complete.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Any row at all (table or index) means another maker, or an earlier run, got there first.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")) > 0) {
            db.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        db.exec(createTableStatement(m_fieldDefs));
        // Read back from the file so that makeIndex finds the new columns under their stored names
        // and types.
        m_fileDefs = tableSchema::readFieldDefs(db, &m_sortFields);
        noteSortFields();
        for (const IndexDef &index : indexes)
            makeIndex(db, index);
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly with its result ignored: a failing ROLLBACK must not hide the exception
        // that got here.
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    tableSchema::prepareForWriting(db);
    return true;
}

// Refused while open; deleteTableFile raises tableNotFound for a missing file, unlike createTable,
// which checks first.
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
    removeTableFile(path);
}

void Table::removeLeftoverCopies(const QString &folder)
{
    tableFiles::removeLeftoverCopies(folder);
}

// After the delete an open table has no current record and a count of 0, with both BOF and EOF
// set; a closed one has nothing more to reset.
void Table::emptyTable()
{
    withExclusiveConnection([](SqliteConnection &db) { db.exec(QStringLiteral("DELETE FROM \"records\"")); });
    if (active()) {
        m_current = -1;
        m_count = 0;
        resetOrder();
        setBofEof(true, true);
        resyncAfterMove(false);
    }
}

void Table::packTable()
{
    // VACUUM rewrites the whole file, so it runs only on the exclusive connection, where no other
    // table of any process holds the file.
    withExclusiveConnection([](SqliteConnection &db) { db.exec(QStringLiteral("VACUUM")); });
}

void Table::rebuildIndexes()
{
    // The sort columns are rewritten before REINDEX so that the indexes are rebuilt from freshly
    // computed sort texts; one transaction keeps either step from being left half done.
    withExclusiveConnection([this](SqliteConnection &db) {
        inOneTransaction(db, [&] {
            sortColumns::rewriteAll(db, m_sortFields);
            db.exec(QStringLiteral("REINDEX \"records\""));
        });
    });
}

void Table::addIndex(const QString &name, const QString &semicolonFields, bool primary, bool unique,
                     bool caseInsensitive)
{
    // Empty parts are skipped: "Name;;Size;" gives the two fields Name and Size.
    addIndex(
        IndexDef{name, semicolonFields.split(u';', Qt::SkipEmptyParts), primary, unique, caseInsensitive});
}

void Table::addIndex(const IndexDef &index)
{
    withExclusiveConnection([&](SqliteConnection &db) { makeIndex(db, index); });
    if (active()) {
        // The order may rest on the indexes, so it is built again and listeners are told the data
        // set changed.
        resetOrder();
        reportDataSetChanged();
    }
}

void Table::makeIndex(SqliteConnection &db, const IndexDef &index)
{
    const QList<IndexDef> existing = tableSchema::readIndexDefs(db);
    // Only one primary index may exist, and other names must differ regardless of case: "Size"
    // conflicts with "SIZE".
    for (const IndexDef &other : existing) {
        if ((index.primary && other.primary) ||
            (!index.primary && other.name.compare(index.name, Qt::CaseInsensitive) == 0))
            throw Error(engineMessages::indexExists(shownName(index)));
    }
    QStringList texts;
    for (const QString &field : index.fields) {
        const int i = fileFieldIndex(field);
        if (i < 0)
            throw Error(engineMessages::fieldNotFound(field.trimmed()));
        // Each text field of the key gets a sort column below; other types are indexed by value.
        if (tableSchema::isTextType(m_fileDefs[i].type))
            texts.append(m_fileDefs[i].name);
    }
    // addColumns changes m_sortFields in memory, which a rollback of the file does not undo, so
    // the list is restored by hand on failure.
    const QStringList sortFieldsBefore = m_sortFields;
    try {
        inOneTransaction(db, [&] {
            // Refused before anything is written: the file stays as it was.
            requireUniqueKeys(db, index);
            sortColumns::addColumns(db, texts, m_sortFields);
            noteSortFields();
            IndexDef made = index;
            // Made with collated cleared, unlike the duplicate check, which compares through the
            // collations.
            made.collated = false;
            sortColumns::createIndex(db, made, m_fileDefs, m_sortFields);
            // The companions are written for the full index list as it stands after the new index.
            sortColumns::writeCompanions(db, m_fileDefs, m_sortFields, tableSchema::readIndexDefs(db));
        });
    } catch (...) {
        m_sortFields = sortFieldsBefore;
        noteSortFields();
        throw;
    }
}

void Table::deleteIndex(const QString &name)
{
    withExclusiveConnection([&](SqliteConnection &db) {
        const QList<IndexDef> existing = tableSchema::readIndexDefs(db);
        const bool found = std::any_of(existing.begin(), existing.end(), [&](const IndexDef &other) {
            // The primary index cannot be deleted by name, and an empty name never matches.
            return !other.primary && !name.isEmpty() && other.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw Error(engineMessages::indexNotFound(name));
        inOneTransaction(db, [&] {
            // A companion index named with blankKeyPrefix goes with it where one exists.
            db.exec(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
            db.exec(
                QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(tableSchema::blankKeyPrefix + name)));
            sortColumns::writeCompanions(db, m_fileDefs, m_sortFields, tableSchema::readIndexDefs(db));
        });
    });
    if (active()) {
        // Where the dropped index gave the current order, the table falls back to no index name
        // and its cached order texts are dropped.
        if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
            m_indexName.clear();
            forgetOrderTexts();
        }
        resetOrder();
        reportDataSetChanged();
    }
}

void Table::requireUniqueKeys(SqliteConnection &db, const IndexDef &index)
{
    // Only primary and unique indexes are checked; any other index accepts repeated keys.
    if (!index.primary && !index.unique)
        return;
    const QVariantList duplicate = duplicateKey(db, index.fields, index.caseInsensitive);
    if (duplicate.isEmpty())
        return;
    QStringList shown;
    // A duplicate ("Mayer", NULL) is shown as "Mayer, (leer)".
    for (const QVariant &value : duplicate)
        shown.append(value.isNull() ? QStringLiteral("(leer)") : value.toString());
    throw Error(engineMessages::duplicateKey(shownName(index), shown.join(QStringLiteral(", ")), db.path()));
}

QVariantList Table::duplicateKey(const QStringList &fields, bool caseInsensitive)
{
    if (active())
        return duplicateKey(*m_db, fields, caseInsensitive);
    // Opened for this check alone; its field definitions are loaded so that fileFieldIndex and
    // keyParts below see this file's fields.
    tableSchema::Opened opened = tableSchema::open(filePath(), std::nullopt, true);
    m_fileDefs = opened.fields;
    m_sortFields = opened.sortFields;
    noteSortFields();
    return duplicateKey(*opened.db, fields, caseInsensitive);
}

QVariantList Table::duplicateKey(SqliteConnection &db, const QStringList &fields, bool caseInsensitive)
{
    // A unique index on several fields takes records with an empty key field as different from each other,
    // as SQLite does; on one field an empty key is a key like any other (addIndex).
    QStringList columns;
    QStringList groups;
    QStringList present{QStringLiteral("1")};
    for (const QString &field : fields) {
        if (fileFieldIndex(field) < 0)
            throw Error(engineMessages::fieldNotFound(field.trimmed()));
        columns.append(quoted(field.trimmed()));
        // With fields A and B, two records (x, NULL) are no duplicate; with A alone, two NULLs
        // are. An empty text is not NULL and is grouped like any other value.
        if (fields.size() > 1)
            present.append(quoted(field.trimmed()) + QStringLiteral(" IS NOT NULL"));
    }
    // Grouped as the index would compare them, through the engine's collations: the sort columns the
    // index needs may not be there yet.
    IndexDef compared;
    compared.fields = fields;
    compared.caseInsensitive = caseInsensitive;
    compared.collated = true;
    // The grouping uses the same key parts the index compares on, case folded when caseInsensitive
    // is set.
    for (const KeyPart &part : sortColumns::keyParts(compared, m_fileDefs, m_sortFields))
        groups.append(part.expression);
    // Yields the raw values of one record of the first group with more than one member; an empty
    // list means every key is unique.
    SqliteStatement find(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %4 HAVING count(*) > 1 LIMIT 1")
                .arg(columns.join(u','), inner, present.join(QStringLiteral(" AND ")), groups.join(u',')));
    QVariantList values;
    if (find.step()) {
        for (int i = 0; i < columns.size(); ++i)
            values.append(find.column(i));
    }
    return values;
}

QList<IndexDef> Table::indexDefs()
{
    // An open table answers from the list read when it opened or last changed its indexes; a
    // missing file gives an empty list rather than an error.
    if (active())
        return m_indexes;
    const QString path = filePath();
    if (!tableFileExists(path))
        return {};
    return tableSchema::open(path, std::nullopt, true).indexes;
}

bool Table::hasPrimaryIndex()
{
    const QList<IndexDef> indexes = indexDefs();
    return std::any_of(indexes.begin(), indexes.end(), [](const IndexDef &index) { return index.primary; });
}

QStringList Table::uniqueKeyFields()
{
    // Only the primary index counts; a unique secondary index does not make its fields the unique
    // key.
    for (const IndexDef &index : indexDefs()) {
        if (index.primary)
            return index.fields;
    }
    return {};
}

bool Table::hasIndex(const QString &name)
{
    const QList<IndexDef> indexes = indexDefs();
    return std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef &index) {
        // The primary index never matches, whatever its stored name.
        return !index.primary && index.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

int Table::recordCountFast()
{
    if (active())
        return cursorCount();
    tableSchema::Opened opened = tableSchema::open(filePath(), std::nullopt, true);
    // A closed table is opened just to count, through the count statement built for its fields.
    return int(opened.db->scalar(tableSchema::countSql(opened.fields)));
}

void Table::copyTable(const QString &sourcePath, const QString &targetPath, const CopyProgress &progress)
{
    tableSchema::Opened opened = tableSchema::open(sourcePath, std::nullopt, true);
    SqliteConnection &source = *opened.db;
    const QString folder = QFileInfo(targetPath).path();
    // Leftovers of crashed copies in the target's folder go first, so they do not build up.
    tableFiles::removeLeftoverCopies(folder);
    if (tableFileExists(targetPath) && inUse(targetPath))
        throw Error(engineMessages::tableInUse(targetPath));
    // Written under a temporary name of our own beside the target and renamed when complete, so a copy
    // cut short never leaves a half-written target; every failure on the way names the user's target.
    const QString temporary = tableFiles::temporaryCopyPath(targetPath);
    try {
        SqliteConnection target(temporary, SqliteConnection::Mode::Create, targetPath);
        sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!backup)
            target.fail();
        // In steps of about a megabyte, so a caller can show how far the copy is.
        const qint64 pageSize = source.scalar(QStringLiteral("PRAGMA page_size"));
        // Pages of about a megabyte per step: 16384-byte pages give 1048576/16384 = 64, 4096-byte
        // pages give 256. Without progress, -1 copies everything in one step, and the inner max
        // keeps a page size of 0 from dividing by zero.
        const int pagesPerStep =
            progress ? int(std::max<qint64>(1, (1 << 20) / std::max<qint64>(1, pageSize))) : -1;
        int rc = SQLITE_OK;
        while (rc == SQLITE_OK) {
            rc = sqlite3_backup_step(backup, pagesPerStep);
            // Reported after every successful step, the last one included, as bytes done and bytes
            // in all.
            if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                const qint64 total = sqlite3_backup_pagecount(backup);
                progress((total - sqlite3_backup_remaining(backup)) * pageSize, total * pageSize);
            }
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            // Reading the source failed (damaged, held by a writer) or writing the copy did.
            const int primary = rc & 0xff;
            const bool sourceFailed = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
                                      primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                                      rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ;
            if (sourceFailed)
                source.failWith(rc);
            target.failWith(rc);
        }
        // If the copy keeps a write-ahead log, its content is moved into the main file and the log
        // emptied, so the renamed file stands complete on its own.
        target.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        removeCopy(temporary);
        throw;
    }
    // The target's own lock is taken before it goes: another program's transaction on it keeps it.
    try {
        // The copy's connection was closed when the block above ended, so the file is complete and
        // unheld when it takes the target's place; if the replacement fails, the temporary file
        // goes.
        replaceTableFile(temporary, targetPath);
    } catch (...) {
        removeCopy(temporary);
        throw;
    }
}

} // namespace kv
