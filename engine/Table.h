#pragma once

#include "engine/DataSet.h"
#include "engine/FieldDef.h"
#include "engine/RecordOrder.h"
#include "engine/SortColumns.h"
#include "engine/TableFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kv {

class SqliteConnection;
class SqliteStatement;
namespace tableSchema {
struct Opened;
}

// A table: one SQLite file holding one table under a fixed inner name. The file keeps the field kinds
// and widths in its column types and the indexes as SQLite indexes; the primary index is unique on the
// exact values. Indexes sort texts case-insensitively with umlauts beside their base letters and take
// the exact order as the tie-break, through sort columns that any SQLite program can use (SortColumns.h).
// A file of an earlier version, whose indexes use the engine's collations, gets them anew in this form
// when it is first opened for writing while no other table uses it.
//
// Sharing: a table opened exclusively refuses every other table on the same file, in this and in other
// processes (the sqlite3 shell included); changing indexes, emptying and packing need the table closed or
// opened exclusively. The use is held through SQLite's own locks: the engine never opens a table file
// with a descriptor of its own, which would drop them.
//
// Read-only media: a table whose file or folder cannot be written (a CD, a write-protected share) opens
// for reading; canModify() is false and every change is refused with a message naming the file.
//
// Positions: the place of the current record is found in O(log n) after any jump, and appending,
// posting, deleting and editing a key keep the places up to date in place (RecordOrder); the order is
// read from the start only as far as places are asked for, so the first screen of a large table in an
// index order appears without reading every key.
class Table : public DataSet {
public:
    // The inner name of the one table in each file.
    static constexpr const char *innerTableName = "records";

    Table();
    ~Table() override;

    // The file: a full path, or a name taken relative to databaseName().
    void setTableName(const QString &name);
    QString tableName() const { return m_tableName; }
    void setDatabaseName(const QString &folder);
    QString databaseName() const { return m_databaseName; }
    QString filePath() const; // the resolved path of the file
    bool exists() const;

    void setExclusive(bool exclusive); // only while closed
    bool exclusive() const { return m_exclusive; }
    // Opens the file for reading only, even where it could be written (only while closed): a file that
    // is only looked at stays byte for byte as it was.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnlyRequested; }

    // Field definitions for createTable, and the labels/ranges applied to the fields on open.
    void setFieldDefs(const QList<FieldDef> &defs) { m_fieldDefs = defs; }
    const QList<FieldDef> &fieldDefs() const { return m_fieldDefs; }
    // The indexes the program makes on the table, as it gives them to addIndex. Another program may make
    // an index of its own under one of their names (one that keeps nothing unique): at an opening for
    // writing, such an index is made anew as addIndex makes it, in one transaction with the triggers
    // (see mendFileParts). An index that is missing stays so: the program makes it when it needs it.
    void setOwnIndexes(const QList<IndexDef> &indexes) { m_ownIndexes = indexes; }

    // Current order: an index name, or empty for the primary index (natural order without one).
    void setIndexName(const QString &name); // kv::Error and no change when an open table lacks it
    QString indexName() const { return m_indexName; }
    QStringList indexFieldNames(); // the fields of the current order ("" list for natural order)

    // File operations (the table closed, or open exclusively where noted)
    void createTable(); // replaces an existing file; the table must be closed
    // Makes the file with the fields and these indexes in one write transaction, unless it holds a table
    // already; the table must be closed. Another process making the same file at the same moment (a
    // second kv32 on a shared folder) is waited for, as for any held file, and its table then found: the
    // file never shows a table without its indexes. True when this call made it.
    bool createTableIfAbsent(const QList<IndexDef> &indexes);
    void deleteTable();    // the file and its companions; the table must be closed
    void emptyTable();     // closed or exclusive
    void packTable();      // closed or exclusive; compacts the file
    void rebuildIndexes(); // closed or exclusive
    void
    addIndex(const IndexDef &index); // closed or exclusive; an empty name with primary = the primary index
    // A unique index on one field keeps an empty value unique too (the old engine's blank was a value);
    // on several fields that is left to the callers, who look their keys up first (the file list).
    void addIndex(const QString &name, const QString &semicolonFields, bool primary = false,
                  bool unique = false, bool caseInsensitive = false);
    void deleteIndex(const QString &name); // kv::Error when there is none; closed or exclusive
    bool hasPrimaryIndex();
    bool hasIndex(const QString &name); // secondary index by name (case-insensitive)
    QList<IndexDef> indexDefs();

    // Copies a table file consistently (a snapshot, written under a temporary name and renamed), so a
    // failed copy leaves an existing target as it was. progress, when given, hears the bytes copied so
    // far and the total after each step.
    using CopyProgress = std::function<void(qint64 copied, qint64 total)>;
    static void copyTable(const QString &sourcePath, const QString &targetPath,
                          const CopyProgress &progress = {});
    // Deletes a table file with its companions; kv::Error when a table or another program (SQLite's own
    // lock) holds it. createTable replaces an existing file so.
    static void deleteTableFile(const QString &path);
    static bool tableFileExists(const QString &path);
    // Whether the file can be written here: false on read-only media (or when it cannot be read at all).
    static bool tableFileWritable(const QString &path);
    // Removes what copies cut short by a crash left in a folder (temporary files of processes that are
    // gone); copyTable does so for its target's folder.
    static void removeLeftoverCopies(const QString &folder);

    // The values of the first key that more than one record has on these fields (compared as an index
    // with caseInsensitive would), empty when every key is unique: a unique index cannot be made then.
    // The table may be open or closed; nothing is written.
    QVariantList duplicateKey(const QStringList &fields, bool caseInsensitive = false);

    // Keys of the current index: positions on the first record whose leading fields equal the values
    // (findKey, false when none) or are equal or greater (findNearest; texts compared without regard to
    // case, so typing a prefix lands on its first record). A text for a number field must be a number.
    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);

    // Groups the writes that follow (posts and deletes) into transactions of at most rowsPerCommit
    // records, until endBatch() (or close) commits the last group; a pending record is posted first.
    // "Written" inside a batch means committed: a record is in the file, and survives a crash of the
    // program (kill -9), once its group is committed, which committedInBatch() counts. A crash loses the
    // open group only. Group commits do not wait for the device; endBatch() syncs the whole batch, after
    // which it also survives a crash of the system.
    void beginBatch(int rowsPerCommit = 1000);
    void endBatch();
    void commitBatch(); // commits the open group now (the batch goes on)
    bool inBatch() const { return m_batchSize > 0; }
    qint64 committedInBatch() const { return m_batchCommitted; } // of the current or last batch
    // A group that does not fit on the file's device is taken back whole, its rows never written: by
    // SQLite when a write of the group fills the device, by the commit when the device would have no room
    // left to copy the group from SQLite's log into the file (the log would then stay beside the file).
    // The write or commit that meets it raises the full device; the batch goes on with a new group. The
    // rows so lost, of the current or last batch:
    qint64 lostInBatch() const { return m_batchLost; }

    // False for a table opened for reading only (write-protected media, setReadOnly).
    bool canModify() const override { return !m_readOnly; }

    // Number of records without positioning anything.
    int recordCountFast();

    // The terms of an ORDER BY that sort by one field as this file's indexes do, for a statement over the
    // file (a Query names its columns so): through the field's sort column where the open file has one,
    // else through the engine's collation.
    QString sortTerms(const QString &field) const;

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
    bool cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options) override;
    void writeInsert(const QVariantList &values) override;
    void writeUpdate(const QVariantList &before, const QVariantList &after) override;
    void writeDelete() override;
    QVariantList cursorReadAt(int row) override;
    QList<QVariantList> cursorReadRange(int first, int count) override;
    std::unique_ptr<RecordStream> cursorStream(const QList<int> &fields) override;
    qint64 cursorBookmarkAt(int row) override;
    int cursorKnownCount(int wanted) override;
    int cursorRowOf(qint64 id) override { return positionOf(id); }
    bool cursorAllKnown() override;
    QString readOnlyMessage() const override;
    QStringList uniqueKeyFields() override;

private:
    friend class BatchMove;
    friend class TableAppender;
    struct Statements;
    // A value for one part of a key in a statement.
    struct KeyValue {
        KeyPart part;
        QVariant value;
    };
    // The file of an earlier version opened with its indexes made anew, where it can be (see above).
    tableSchema::Opened openUpgraded(tableSchema::Opened opened, tableFiles::FileUse::Kind use);
    // Another program may have dropped or changed the file's triggers or its table of marked rows, or made
    // other indexes under the names of the program's own: they are made anew, with the sort texts of the
    // rows they missed meanwhile, in one transaction. kv::Error naming what cannot be mended (a unique
    // index over records that break its key), the file left as it was.
    void mendFileParts(SqliteConnection &db);
    QList<IndexDef> changedOwnIndexes(SqliteConnection &db) const; // as they are to be made
    void remakeIndexes(SqliteConnection &db, const QList<IndexDef> &indexes);
    // kv::Error naming the index and a key that records share, when there is one: the index cannot be made.
    void requireUniqueKeys(SqliteConnection &db, const IndexDef &index);
    // The sort texts of rows other programs wrote and listed; false when none were listed.
    bool repairMarkedRows(SqliteConnection &db);
    // Before the engine writes, the rows other programs listed get their sort texts, so that the unique
    // index and the look-ups meet their keys as they meet the engine's own: once in each of the engine's
    // write transactions, which hold the file for writing from their start, so that no program lists
    // another row meanwhile. A write outside a transaction gets one of its own (writeStep).
    void beginWriteTransaction();
    // The same after a group's commit, where a program that takes the file meanwhile makes the next write
    // wait for it, not the one committed just now fail.
    void beginNextWriteTransaction();
    void writeStep(const std::function<void()> &write);
    void settleMarkedRows();
    void noteSortFields();
    const QList<KeyPart> &keyParts() const; // of the current index
    bool hasSortColumn(int field) const;
    static void bindKeyValue(SqliteStatement &statement, int parameter, const KeyPart &part,
                             const QVariant &value);
    // Binds the sort columns' values for a record's values, from parameter first on.
    void bindSortValues(SqliteStatement &statement, int first, const QVariantList &values);
    // Equal to one text: the same text (the sort text first where the field has one, two parameters).
    QString exactTextCondition(int field) const;
    void resetOrder();            // the places are read again from the start, as asked for
    void forgetOrderTexts();      // after the current index or the indexes changed
    void forgetStatements();      // after the file's layout changed
    int positionOf(qint64 rowid); // -1 when the record is gone
    // Puts the current record (just written) into the places read where its key belongs: its place,
    // which becomes m_pos, or the end of the places read when it lies beyond them.
    int placeCurrentInOrder();
    void readOrderUntil(int size);
    void readOrderChunk(int rows);
    // Reads up to `limit` rowids that follow `after` in the current order (or precede it: backwards),
    // handing each to take.
    int readRowidsAfter(const SortKey &after, int limit, bool backwards,
                        const std::function<void(qint64)> &take);
    int readAfter(const SortKey &after, int limit, bool backwards, const QString &columns,
                  const std::function<void(SqliteStatement &)> &take);
    std::optional<SortKey> readKey(qint64 rowid); // none when the record is gone
    // The spelling of a text key field stored among the records equal on the parts before it: the one
    // typed when stored, else the first that equals it without regard to case; null when none does.
    // part: the field's first part; exact: the field itself after its sort text, if the index has it.
    QString storedSpelling(const QList<KeyValue> &equal, const KeyPart &part, const KeyPart *exact,
                           const QString &typed);
    QString orderClause(bool descending = false) const;
    int fileFieldIndex(const QString &name) const;
    bool keyFieldsDiffer(const QVariantList &before, const QVariantList &after) const;
    // Runs fn on a connection to the file that holds it exclusively (temporarily when closed).
    template <typename Fn> void withExclusiveConnection(Fn fn);
    // Makes the index on the file's table, in the transaction open on db or in one of its own.
    void makeIndex(SqliteConnection &db, const IndexDef &index);
    void commitBatchIfFull();
    void restoreAfterBatch(); // the connection's settings outside a batch
    // Commits the batch's open group, or counts it lost (lostInBatch) and raises why.
    void commitGroup();
    // A group SQLite took back since is counted lost, and the writes go on in a new group.
    void resumeBatchAfterLostGroup();
    // Records written past the cursor (TableAppender): counted, their places read again when asked for,
    // and counted toward the batch's commits.
    void noteAppended(int rows);
    int rowsUntilCommit() const; // before the open batch group is full; INT_MAX outside a batch
    const IndexDef *currentIndex() const;
    QVariantList readRow(qint64 rowid);
    void requireWritable() const;
    QVariantList duplicateKey(SqliteConnection &db, const QStringList &fields, bool caseInsensitive);

    QString m_tableName;
    QString m_databaseName;
    bool m_exclusive = false;
    QList<FieldDef> m_fieldDefs;
    QList<IndexDef> m_ownIndexes;
    QString m_indexName;

    bool m_readOnlyRequested = false;

    std::unique_ptr<tableFiles::FileUse> m_use;
    std::unique_ptr<SqliteConnection> m_db; // goes before m_use
    std::unique_ptr<Statements> m_statements;
    QList<FieldDef> m_fileDefs; // as found in the file
    QStringList m_sortFields;   // the fields with a sort column
    QList<int> m_sortFieldIndexes;
    QList<IndexDef> m_indexes; // as found in the file
    qint64 m_current = -1;     // rowid of the current record, -1 when none
    RecordOrder m_order;
    int m_pos = -1;   // the place of m_current in the order, -1 when not known
    int m_count = -1; // -1 when not counted yet
    bool m_readOnly = false;
    int m_batchSize = 0;
    int m_batchPending = 0;
    qint64 m_batchCommitted = 0;
    qint64 m_batchLost = 0;
    // Statement texts built once per open table (the order clause once per order).
    mutable QString m_orderClause;
    mutable QList<KeyPart> m_keyParts;
    mutable bool m_keyPartsKnown = false;
    QString m_readSql;
    QString m_insertSql;       // without the sort columns
    QString m_insertSortedSql; // with them
    QString m_updateSql;
    QString m_keySql;
    QString m_readRangeColumns;
    // The record just inserted, as it was written, for the read that follows the insert.
    struct WrittenRow {
        qint64 rowid = -1;
        QVariantList values;
    } m_written;
};

} // namespace kv
