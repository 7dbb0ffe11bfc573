#pragma once

#include "engine/DataSet.h"
#include "engine/FieldDef.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kv {

class SqliteConnection;
class FileLock;

// A table: one SQLite file holding one table under a fixed inner name. The file keeps the field kinds
// and widths in its column types and the indexes as SQLite indexes; the primary index is unique on the
// exact values. Indexes sort texts case-insensitively with umlauts beside their base letters and take
// the exact order as the tie-break.
//
// Sharing: a table opened exclusively refuses every other table on the same file, in this and in other
// processes; changing indexes, emptying and packing need the table closed or opened exclusively.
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

    // Field definitions for createTable, and the labels/ranges applied to the fields on open.
    void setFieldDefs(const QList<FieldDef> &defs) { m_fieldDefs = defs; }
    const QList<FieldDef> &fieldDefs() const { return m_fieldDefs; }

    // Current order: an index name, or empty for the primary index (natural order without one).
    void setIndexName(const QString &name); // kv::Error and no change when an open table lacks it
    QString indexName() const { return m_indexName; }
    QStringList indexFieldNames(); // the fields of the current order ("" list for natural order)

    // File operations (the table closed, or open exclusively where noted)
    void createTable();    // replaces an existing file; the table must be closed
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
    // Deletes a table file with its companions; kv::Error when a table holds it.
    static void deleteTableFile(const QString &path);
    static bool tableFileExists(const QString &path);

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

    // False for a table on write-protected media.
    bool canModify() const override { return !m_readOnly; }

    // Number of records without positioning anything.
    int recordCountFast();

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
    qint64 cursorBookmarkAt(int row) override;

private:
    friend class BatchMove;
    struct Statements;
    void ensureOrderList();
    void invalidateOrder();
    void forgetOrderTexts(); // after the current index or the indexes changed
    int positionOf(qint64 rowid);
    QString orderClause(bool descending = false) const;
    QString keyExpression(const QString &field, bool caseInsensitive) const;
    int fileFieldIndex(const QString &name) const;
    void loadOrder();
    // Runs fn on a connection to the file that holds it exclusively (temporarily when closed).
    template <typename Fn> void withExclusiveConnection(Fn fn);
    void commitBatchIfFull();
    void refreshIndexCache();
    const IndexDef *currentIndex() const;
    QList<IndexDef> readIndexDefs(SqliteConnection &db) const;
    QVariantList readRow(qint64 rowid);

    QString m_tableName;
    QString m_databaseName;
    bool m_exclusive = false;
    QList<FieldDef> m_fieldDefs;
    QString m_indexName;

    std::unique_ptr<SqliteConnection> m_db;
    std::unique_ptr<FileLock> m_lock;
    std::unique_ptr<Statements> m_statements;
    QList<FieldDef> m_fileDefs; // as found in the file
    QList<IndexDef> m_indexes;  // as found in the file
    qint64 m_current = -1;      // rowid of the current record, -1 when none
    std::vector<qint64> m_order;
    bool m_orderValid = false;
    int m_pos = -1; // index into m_order of m_current, -1 when unknown
    int m_count = -1;
    bool m_readOnly = false;
    int m_batchSize = 0;
    int m_batchPending = 0;
    qint64 m_batchCommitted = 0;
    // Statement texts built once per open table (the order clause once per order).
    mutable QString m_orderClause;
    QHash<QByteArray, QString> m_locateSql;
    QString m_readSql;
    QString m_insertSql;
    // The record just inserted, as it was written, for the read that follows the insert.
    struct WrittenRow {
        qint64 rowid = -1;
        QVariantList values;
    } m_written;
};

} // namespace kv
