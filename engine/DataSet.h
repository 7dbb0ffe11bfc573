#pragma once

#include "engine/Field.h"
#include "engine/FieldDef.h"

#include <QList>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class DataSource;
class KeyViolation;
class RecordStream;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Options of DataSet::locate.
struct LocateOptions {
    bool caseInsensitive = false; // letters compared without regard to case (umlauts with their capitals)
    bool partialKey = false;      // a text field matches when it begins with the value
};

// A remembered record. Invalid when default-constructed or freed.
struct Bookmark {
    qint64 id = -1;
    bool isValid() const { return id >= 0; }
    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};

// A change of the records' places that a view showing rows can follow without reading them again. A
// place beyond the records a view was shown stands for somewhere there.
struct RowChange {
    enum class Kind { Inserted, Removed, Moved, Updated };
    Kind kind = Kind::Updated;
    int from = -1;       // Removed, Moved, Updated: the place before
    int to = -1;         // Inserted, Moved: the place after (Moved: in the order after the move)
    qint64 id = -1;      // the record's bookmark
    quint64 version = 0; // the data set's rowsVersion() after the change (before it: version - 1)
};

// The interface that tables and queries share: a cursor over records with the states inactive, browse,
// edit and insert, fields by name, events and change reports to the attached data sources.
//
// Rules worth knowing:
// - A pending record (edit or insert) is posted when the cursor moves (first, next, locate, ...) if it
//   was modified, and cancelled otherwise (checkBrowseMode).
// - An exception thrown by an event handler (kv::Abort included) propagates and stops the operation; a
//   handler "before" an operation leaves the data set as it was.
// - A failed post (kv::KeyViolation, a rule) leaves the record pending in its state.
// - Notifications go to the data sources in the order they were attached, on the thread that owns the
//   data set (the main thread); disableControls() holds them back until the matching enableControls().
class DataSet {
public:
    using Event = std::function<void(DataSet &)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // Opening and closing
    void open();
    void close();
    void setActive(bool active);
    bool active() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance actually moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty();
    int recNo(); // 1-based number of the current record in the current order; 0 when none
    void setRecNo(int recNo);
    int recordCount();
    // The record count without waiting for it: the count when it is known or found quickly; otherwise
    // the number of records known so far, while the count goes on in the background and whenCounted runs
    // (on the owner thread) once it is known.
    int recordCountWithoutWaiting(const std::function<void()> &whenCounted);
    // For views that show the records as they scroll without counting them all first: the number of
    // records whose places are known (at least `wanted` when there are that many), and whether that is
    // all of them. The places of records further on are found when asked for (recordAt, bookmarkAt).
    int knownRecordCount(int wanted = 0);
    bool allRecordsKnown();
    // Changes whenever records change their places; each change reported as a RowChange counts one.
    quint64 rowsVersion() const { return m_rowsVersion; }

    // Editing
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void refresh();
    void checkBrowseMode(); // posts a modified pending record, cancels an unmodified one
    void updateRecord();    // asks the links to push their controls' values into the record
    bool modified() const { return m_modified; }
    virtual bool canModify() const { return true; }

    // Fields (valid while the data set is open)
    Field &fieldByName(const QString &name); // kv::Error when there is none
    Field *findField(const QString &name);
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    QList<FieldDef> fieldDefList() const;
    // A display label to give the field of this name whenever the data set opens.
    void setDisplayLabel(const QString &fieldName, const QString &label);

    // Searching: fields separated as a list; numbers must be equal, texts follow the options. An empty
    // value matches an empty field only. True and positioned on the first match in the current order.
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &semicolonFields, const QVariantList &values, LocateOptions options = {});

    // Bookmarks
    Bookmark bookmark();                      // invalid when there is no current record
    void gotoBookmark(const Bookmark &mark);  // kv::Error when the record is gone
    bool bookmarkValid(const Bookmark &mark); // the record still exists
    void freeBookmark(Bookmark &mark);
    // The bookmark of the record at a 0-based place in the current order, without moving the cursor
    // (for grids that keep selections of rows); invalid when there is none.
    Bookmark bookmarkAt(int row);
    // The 0-based place of a remembered record in the current order, the cursor unmoved; -1 when the
    // record is gone.
    int rowOf(const Bookmark &mark);

    // The values of the record at a 0-based place in the current order, without moving the cursor (for
    // grids that show rows on demand); empty when there is none.
    QVariantList recordAt(int row);
    // The records at count places from first on (fewer at the end), read together.
    QList<QVariantList> recordsAt(int first, int count);
    // Every record in the current order from the first, the values of the fields given (by index), read
    // one after the other without moving the cursor: a table reads them in one pass along its index.
    std::unique_ptr<RecordStream> recordsInOrder(const QList<int> &fields);

    // Change reports to the controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost;
    Event beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll;

    // Internal to the engine: the field writers and the data sources use these.
    const QVariant &bufferValue(int index) const;
    void setBufferValue(int index, const QVariant &value, Field *field, bool keepLongTexts = false);
    void attachSource(DataSource *source);
    void detachSource(DataSource *source);
    bool ownerThreadIsCurrent() const { return QThread::currentThread() == m_ownerThread; }

protected:
    // The cursor a subclass provides. Positions are over the records in the current order.
    virtual QList<FieldDef> doOpen() = 0; // opens the cursor, returns the fields
    virtual void doClose() = 0;
    virtual bool cursorFirst() = 0;             // false when empty
    virtual bool cursorLast() = 0;              // false when empty
    virtual int cursorMoveBy(int distance) = 0; // moves at most to the first/last record; returns moved
    virtual int cursorRecNo() = 0;              // 1-based; 0 when none
    virtual int cursorCount() = 0;
    virtual bool cursorHasRecord() = 0;
    virtual QVariantList cursorRead() = 0;
    virtual qint64 cursorBookmark() = 0;
    virtual bool cursorGoto(qint64 id) = 0; // false when the record is gone
    virtual void cursorRefresh() = 0;       // re-reads; stays on the current record when it still exists
    virtual QVariantList cursorReadAt(int row) = 0; // the record at a place, the cursor unmoved
    virtual qint64 cursorBookmarkAt(int row) = 0;   // -1 when there is no record at that place
    virtual QList<QVariantList> cursorReadRange(int first, int count);
    virtual std::unique_ptr<RecordStream> cursorStream(const QList<int> &fields);
    virtual bool cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options);
    virtual int cursorKnownCount(int /*wanted*/) { return cursorCount(); }
    virtual int cursorCountWithoutWaiting(const std::function<void()> & /*whenCounted*/)
    {
        return cursorCount();
    }
    virtual int cursorRowOf(qint64 id);
    virtual bool cursorAllKnown() { return true; }
    // The message for a change refused because !canModify().
    virtual QString readOnlyMessage() const;
    // The fields of the key that must be unique (a table's primary index); none when there is none.
    virtual QStringList uniqueKeyFields() { return {}; }
    // Writing (only for data sets that canModify()).
    virtual void writeInsert(const QVariantList &values);                            // positions on it
    virtual void writeUpdate(const QVariantList &before, const QVariantList &after); // stays on it
    virtual void writeDelete();                                                      // on the successor

    void resyncAfterMove(bool hasRecord); // reloads the buffer and reports the move
    // A writer tells where its write moved the record; the data set reports it after the write.
    void noteRowChange(RowChange::Kind kind, int from, int to, qint64 id);
    // The places changed in a way not told change by change (order switched, records read again).
    void noteRowsReordered() { ++m_rowsVersion; }
    void reportDataSetChanged();
    void reportLayoutChanged();
    void requireBrowseOrInactive() const;
    void requireActive() const;
    void setBofEof(bool bof, bool eof)
    {
        m_bof = bof;
        m_eof = eof;
    }
    QVariant normalizedValue(const Field &field, const QVariant &value, bool keepLongTexts = false) const;

private:
    friend class DataSource;
    enum class Report { Active, DataSet, Editing, Record, Layout, UpdateData };
    void report(Report kind, Field *field = nullptr);
    void reportRowChange();
    void setState(DataSetState state);
    void loadBuffer();
    void writePending();
    QString keyTakenMessage(const KeyViolation &violation);
    void beginMove(); // checkBrowseMode before any move
    bool locateFields(const QList<int> &indexes, const QVariantList &values, LocateOptions options);

    DataSetState m_state = DataSetState::Inactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    std::vector<std::unique_ptr<Field>> m_fields;
    QVariantList m_buffer;
    QVariantList m_original;
    QList<QPair<QString, QString>> m_displayLabels;
    QList<DataSource *> m_sources;
    int m_disableCount = 0;
    bool m_pendingDataSetReport = false;
    bool m_pendingStateReport = false;
    bool m_pendingActiveReport = false;
    quint64 m_rowsVersion = 0;
    QString m_locateNames;     // the fields of the last locate by a list of names
    QList<int> m_locateFields; // and their indexes
    QVariantList m_locateValues;
    std::optional<RowChange> m_rowChange; // noted by the last write, not yet reported
    QThread *m_ownerThread;
};

} // namespace kv
