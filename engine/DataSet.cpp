/*
 * Runs the record state machine over a cursor that a subclass supplies. Opening builds Field
 * objects from doOpen, and every move goes through beginMove so that a pending record is posted or
 * cancelled first. Editing saves the current buffer in m_original before changing it. Writes go to
 * writeInsert, writeUpdate and writeDelete, which refuse by default; a writer may note a
 * RowChange, which is reported once the write is done. Every change reaches the attached sources
 * through report, which, while controls are disabled, only sets flags that enableControls later
 * turns into the matching reports.
 */
#include "engine/DataSet.h"

#include "engine/DataSource.h"
#include "engine/EngineError.h"
#include "engine/FieldRules.h"
#include "engine/RecordStream.h"
#include "engine/SortCollation.h"

#include <algorithm>

namespace kv {

// The creating thread is recorded as owner, and report asserts that notifications happen on it.
DataSet::DataSet() : m_ownerThread(QThread::currentThread()) {}

DataSet::~DataSet()
{
    // Iterates a copy, because dataSetDestroyed may detach the source and change m_sources during
    // the loop.
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->dataSetDestroyed();
}

void DataSet::requireActive() const
{
    if (!active())
        throw Error(engineMessages::notActive());
}

void DataSet::requireBrowseOrInactive() const
{
    if (isEditing())
        throw Error(engineMessages::notEditing());
}

void DataSet::open()
{
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    const QList<FieldDef> defs = doOpen();
    m_fields.clear();
    // Clearing the cached names makes the next locate by a string of names look its fields up
    // again against the new fields.
    m_locateNames.clear();
    for (int i = 0; i < defs.size(); ++i) {
        auto field = std::make_unique<Field>(*this, i, defs[i]);
        // A label set earlier is matched by name without regard to case; when several match, the
        // last one wins.
        for (const auto &label : std::as_const(m_displayLabels)) {
            if (label.first.compare(defs[i].name, Qt::CaseInsensitive) == 0)
                field->setDisplayLabel(label.second);
        }
        m_fields.push_back(std::move(field));
    }
    m_modified = false;
    // If positioning on the first record throws, the set returns to inactive and the cursor is
    // closed before the exception passes on, so neither the Active report nor afterOpen happens.
    try {
        const bool has = cursorFirst();
        setBofEof(true, !has);
        m_state = DataSetState::Browse;
        loadBuffer();
    } catch (...) {
        m_state = DataSetState::Inactive;
        m_fields.clear();
        doClose();
        throw;
    }
    report(Report::Active);
    if (afterOpen)
        afterOpen(*this);
}

void DataSet::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    // A record still being edited is discarded, as closing never posts.
    m_state = DataSetState::Inactive;
    m_modified = false;
    doClose();
    m_buffer.clear();
    m_original.clear();
    setBofEof(true, true);
    report(Report::Active);
    // The fields are cleared only after the Active report, so they still exist while the sources
    // hear of the close.
    m_fields.clear();
    if (afterClose)
        afterClose(*this);
}

void DataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void DataSet::setState(DataSetState state)
{
    // Editing is reported only for a real change of state.
    if (state == m_state)
        return;
    m_state = state;
    report(Report::Editing);
}

void DataSet::loadBuffer()
{
    if (cursorHasRecord()) {
        m_buffer = cursorRead();
    } else {
        m_buffer.clear();
    }
    // Pads with nulls up to the field count, so every field index is valid even when there is no
    // record or the cursor returned fewer values.
    while (m_buffer.size() < int(m_fields.size()))
        m_buffer.append(QVariant());
}

// The shared tail of every move: it sets both flags when the move found no record, reloads the
// buffer, reports DataSet and runs afterScroll.
void DataSet::resyncAfterMove(bool hasRecord)
{
    if (!hasRecord)
        setBofEof(true, true);
    loadBuffer();
    report(Report::DataSet);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::beginMove()
{
    requireActive();
    checkBrowseMode();
}

void DataSet::first()
{
    beginMove();
    const bool has = cursorFirst();
    setBofEof(true, !has);
    resyncAfterMove(has);
}

void DataSet::last()
{
    beginMove();
    const bool has = cursorLast();
    setBofEof(!has, true);
    resyncAfterMove(has);
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    beginMove();
    // Returns 0 without touching the cursor when a move would go further past an end already
    // reached.
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    const bool oldBof = m_bof;
    const bool oldEof = m_eof;
    const int moved = cursorMoveBy(distance);
    // BOF is set only when a backward move fell short, and EOF only when a forward move did:
    // moveBy(5) from the third of four records moves 1, so eof becomes true and bof false.
    m_bof = distance < 0 && moved > distance;
    m_eof = distance > 0 && moved < distance;
    if (!cursorHasRecord())
        setBofEof(true, true);
    if (moved != 0) {
        resyncAfterMove(true);
    } else if (oldBof != m_bof || oldEof != m_eof) {
        report(Report::DataSet);
    }
    return moved;
}

bool DataSet::isEmpty()
{
    requireActive();
    // A record being inserted counts as content, so the set is not empty in insert state even when
    // it has no stored records.
    return m_state != DataSetState::Insert && !cursorHasRecord();
}

int DataSet::recNo()
{
    requireActive();
    if (m_state == DataSetState::Insert)
        return 0;
    return cursorRecNo();
}

void DataSet::setRecNo(int recNo)
{
    beginMove();
    const int current = cursorRecNo();
    // Nothing happens without a current record; otherwise the cursor moves by the difference, so
    // setRecNo(7) from record 3 moves by 4.
    if (current == 0 || recNo == current)
        return;
    const int moved = cursorMoveBy(recNo - current);
    setBofEof(false, false);
    if (moved != 0)
        resyncAfterMove(true);
}

int DataSet::recordCount()
{
    requireActive();
    return cursorCount();
}

int DataSet::recordCountWithoutWaiting(const std::function<void()> &whenCounted)
{
    requireActive();
    return cursorCountWithoutWaiting(whenCounted);
}

int DataSet::knownRecordCount(int wanted)
{
    requireActive();
    return cursorKnownCount(wanted);
}

bool DataSet::allRecordsKnown()
{
    requireActive();
    return cursorAllKnown();
}

QString DataSet::readOnlyMessage() const
{
    return engineMessages::readOnly();
}

void DataSet::noteRowChange(RowChange::Kind kind, int from, int to, qint64 id)
{
    // Each noted change takes the next rowsVersion, and only the latest note is kept until
    // reportRowChange runs.
    m_rowChange = RowChange{kind, from, to, id, ++m_rowsVersion};
}

void DataSet::reportRowChange()
{
    if (!m_rowChange)
        return;
    // The note is consumed either way; while controls are disabled, it becomes a pending DataSet
    // report instead.
    const RowChange change = *std::exchange(m_rowChange, std::nullopt);
    // Held-back controls hear of the records at once when they are enabled again.
    if (m_disableCount > 0) {
        m_pendingDataSetReport = true;
        return;
    }
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources) {
        // A source detached by an earlier source's handler is skipped.
        if (m_sources.contains(source))
            source->rowsChanged(change);
    }
}

void DataSet::insert()
{
    requireActive();
    if (!canModify())
        throw Error(readOnlyMessage());
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    // The current record's values are saved in m_original, and the buffer becomes one null per
    // field.
    m_original = m_buffer;
    m_buffer.clear();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_buffer.append(QVariant());
    m_modified = false;
    setState(DataSetState::Insert);
    report(Report::DataSet);
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::append()
{
    insert();
    // append differs from insert only by setting EOF, which cancel clears again when a record is
    // still current.
    m_eof = true;
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (!canModify())
        throw Error(readOnlyMessage());
    // Without a current record, edit starts an insert instead.
    if (!cursorHasRecord()) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    m_original = m_buffer;
    m_modified = false;
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::updateRecord()
{
    if (!isEditing())
        throw Error(engineMessages::notEditing());
    report(Report::UpdateData);
}

void DataSet::post()
{
    requireActive();
    if (!isEditing())
        return;
    updateRecord();
    if (beforePost)
        beforePost(*this);
    // A note left over from earlier is dropped, so only this write's own note is reported.
    m_rowChange.reset();
    // If the write throws, the state, buffer and modified flag stay as they are, and the record
    // remains pending.
    writePending();
    m_modified = false;
    setBofEof(false, false);
    m_state = DataSetState::Browse;
    loadBuffer();
    reportRowChange();
    report(Report::Editing);
    report(Report::DataSet);
    if (afterPost)
        afterPost(*this);
}

void DataSet::writePending()
{
    try {
        if (m_state == DataSetState::Insert)
            writeInsert(m_buffer);
        else
            writeUpdate(m_original, m_buffer);
    } catch (const KeyViolation &violation) {
        // Rethrown with a message that names the fields and their values, keeping the columns of
        // the caught violation.
        throw KeyViolation(keyTakenMessage(violation), violation.columns());
    }
}

// Names the key the pending record takes as the user sees it: the fields SQLite named, else the
// table's unique key, each by its label with the record's value.
QString DataSet::keyTakenMessage(const KeyViolation &violation)
{
    QStringList names = violation.columns();
    // The names are used only when there is at least one and every one is a field of this set;
    // otherwise the unique key fields are tried, and when those fail too, the violation's own
    // message is returned.
    const auto allFields = [this](const QStringList &list) {
        return !list.isEmpty() &&
               std::all_of(list.begin(), list.end(), [this](const QString &name) { return findField(name); });
    };
    if (!allFields(names))
        names = uniqueKeyFields();
    if (!allFields(names))
        return violation.message();
    QList<QPair<QString, QString>> labelledValues;
    for (const QString &name : std::as_const(names)) {
        const Field *field = findField(name);
        labelledValues.append({field->displayLabel(), field->asString()});
    }
    return engineMessages::keyTaken(labelledValues);
}

void DataSet::cancel()
{
    requireActive();
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const bool wasInsert = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    m_modified = false;
    // After an insert, the cursor's record is reloaded and the EOF left by append is cleared when
    // a record remains; after an edit, the saved original is restored without reading the cursor.
    if (wasInsert) {
        loadBuffer();
        if (!cursorHasRecord())
            setBofEof(true, true);
        else if (m_eof && !m_bof)
            m_eof = false;
    } else {
        m_buffer = m_original;
    }
    report(Report::Editing);
    report(Report::DataSet);
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::deleteRecord()
{
    requireActive();
    if (!canModify())
        throw Error(readOnlyMessage());
    // Deleting a record that is still being inserted only cancels it and writes nothing.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!cursorHasRecord())
        throw Error(engineMessages::emptyDataSet());
    if (beforeDelete)
        beforeDelete(*this);
    m_rowChange.reset();
    writeDelete();
    m_modified = false;
    // writeDelete leaves the cursor on the successor; when no record is left, both BOF and EOF are
    // set.
    const bool has = cursorHasRecord();
    setBofEof(!has, !has);
    loadBuffer();
    reportRowChange();
    // A delete during edit discards the pending changes and leaves edit state.
    if (m_state != DataSetState::Browse) {
        m_state = DataSetState::Browse;
        report(Report::Editing);
    }
    report(Report::DataSet);
    if (afterDelete)
        afterDelete(*this);
}

void DataSet::refresh()
{
    // beginMove settles a pending record first, so modified values are posted before the re-read.
    beginMove();
    cursorRefresh();
    const bool has = cursorHasRecord();
    if (!has)
        setBofEof(true, true);
    loadBuffer();
    report(Report::DataSet);
}

void DataSet::checkBrowseMode()
{
    requireActive();
    if (!isEditing())
        return;
    // Pulling the controls' values in first may set m_modified, which turns what would be a cancel
    // into a post.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

Field *DataSet::findField(const QString &name)
{
    for (const auto &field : m_fields) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name)
{
    Field *field = findField(name);
    if (!field)
        throw Error(engineMessages::fieldNotFound(name));
    return *field;
}

QList<FieldDef> DataSet::fieldDefList() const
{
    QList<FieldDef> defs;
    for (const auto &field : m_fields)
        defs.append(field->def());
    return defs;
}

void DataSet::setDisplayLabel(const QString &fieldName, const QString &label)
{
    m_displayLabels.append({fieldName, label});
    if (Field *field = findField(fieldName))
        field->setDisplayLabel(label);
}

QVariant DataSet::normalizedValue(const Field &field, const QVariant &value, bool keepLongTexts) const
{
    return FieldRules::apply(field.def(), value, keepLongTexts);
}

const QVariant &DataSet::bufferValue(int index) const
{
    // An out-of-range index returns a shared null value instead of throwing.
    static const QVariant none;
    if (index < 0 || index >= m_buffer.size())
        return none;
    return m_buffer[index];
}

void DataSet::setBufferValue(int index, const QVariant &value, Field *field, bool keepLongTexts)
{
    requireActive();
    if (!isEditing())
        throw Error(engineMessages::notEditing());
    // Values are normalized by the field's rules before they are stored; modified is set even when
    // the value did not change.
    const QVariant normalized = normalizedValue(*m_fields[size_t(index)], value, keepLongTexts);
    m_buffer[index] = normalized;
    m_modified = true;
    report(Report::Record, field);
}

bool DataSet::locate(const QString &semicolonFields, const QVariantList &values, LocateOptions options)
{
    // Scans look the same fields up for every file: the names are found once.
    if (semicolonFields != m_locateNames || m_locateFields.isEmpty()) {
        QList<int> indexes;
        // A failing name throws before the cache is replaced, so the cached names and indexes
        // always belong together.
        for (const QString &name : semicolonFields.split(u';', Qt::SkipEmptyParts))
            indexes.append(fieldByName(name.trimmed()).index());
        m_locateNames = semicolonFields;
        m_locateFields = indexes;
    }
    return locateFields(m_locateFields, values, options);
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    QList<int> indexes;
    for (const QString &name : fields)
        indexes.append(fieldByName(name.trimmed()).index());
    return locateFields(indexes, values, options);
}

bool DataSet::locateFields(const QList<int> &indexes, const QVariantList &values, LocateOptions options)
{
    beginMove();
    QVariantList &normalized = m_locateValues; // kept: no allocation for each search of a long run
    normalized.clear();
    for (int i = 0; i < indexes.size(); ++i) {
        Field &field = *m_fields[size_t(indexes[i])];
        // Missing values count as empty and match only empty fields; numbers and binaries go
        // through the field rules, and anything else becomes a string, so a numeric 5 sought in a
        // text field is sought as "5".
        const QVariant value = i < values.size() ? values[i] : QVariant();
        if (FieldRules::isEmpty(value))
            normalized.append(QVariant());
        else if (field.isNumeric() || field.dataType() == FieldType::Binary)
            normalized.append(normalizedValue(field, value));
        else if (value.typeId() == QMetaType::QString)
            normalized.append(value);
        else
            normalized.append(QVariant(value.toString()));
    }
    if (!cursorLocate(indexes, normalized, options))
        return false;
    setBofEof(false, false);
    resyncAfterMove(true);
    return true;
}

bool DataSet::cursorLocate(const QList<int> &fields, const QVariantList &values, LocateOptions options)
{
    // A plain walk for cursors without an engine search of their own.
    const qint64 start = cursorHasRecord() ? cursorBookmark() : -1;
    // Walks from the first record to the first match; when nothing matches, the cursor returns to
    // the record it started on, or stays where the walk ended if there was none.
    for (bool has = cursorFirst(); has; has = cursorMoveBy(1) == 1) {
        const QVariantList row = cursorRead();
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) {
            const QVariant &field = row.value(fields[i]);
            const QVariant &value = values[i];
            if (FieldRules::isEmpty(value)) {
                match = FieldRules::isEmpty(field);
            } else if (FieldRules::isEmpty(field)) {
                match = false;
            } else if (m_fields[size_t(fields[i])]->isNumeric()) {
                // Numeric fields compare through toLongLong on both sides.
                match = field.toLongLong() == value.toLongLong();
            } else {
                match = SortCollation::textMatches(field.toString(), value.toString(),
                                                   options.caseInsensitive, options.partialKey);
            }
        }
        if (match)
            return true;
    }
    if (start >= 0)
        cursorGoto(start);
    return false;
}

void DataSet::writeInsert(const QVariantList &)
{
    // The write hooks refuse with the read-only message unless a subclass overrides them.
    throw Error(readOnlyMessage());
}

void DataSet::writeUpdate(const QVariantList &, const QVariantList &)
{
    throw Error(readOnlyMessage());
}

void DataSet::writeDelete()
{
    throw Error(readOnlyMessage());
}

QVariantList DataSet::recordAt(int row)
{
    requireActive();
    if (row < 0)
        return {};
    return cursorReadAt(row);
}

QList<QVariantList> DataSet::recordsAt(int first, int count)
{
    requireActive();
    if (first < 0 || count <= 0)
        return {};
    return cursorReadRange(first, count);
}

std::unique_ptr<RecordStream> DataSet::recordsInOrder(const QList<int> &fields)
{
    requireActive();
    return cursorStream(fields);
}

std::unique_ptr<RecordStream> DataSet::cursorStream(const QList<int> &fields)
{
    return RecordStream::inWindows(*this, fields);
}

QList<QVariantList> DataSet::cursorReadRange(int first, int count)
{
    QList<QVariantList> rows;
    for (int row = first; row < first + count; ++row) {
        QVariantList values = cursorReadAt(row);
        // Reads place by place and stops at the first empty row, so a range past the end returns
        // fewer rows.
        if (values.isEmpty())
            break;
        rows.append(values);
    }
    return rows;
}

Bookmark DataSet::bookmark()
{
    requireActive();
    if (!cursorHasRecord())
        return {};
    return Bookmark{cursorBookmark()};
}

void DataSet::gotoBookmark(const Bookmark &mark)
{
    beginMove();
    // An invalid or vanished bookmark throws recordNotFound, after beginMove has already settled
    // any pending record.
    if (!mark.isValid() || !cursorGoto(mark.id))
        throw Error(engineMessages::recordNotFound());
    setBofEof(false, false);
    resyncAfterMove(true);
}

bool DataSet::bookmarkValid(const Bookmark &mark)
{
    requireActive();
    if (!mark.isValid())
        return false;
    const qint64 current = cursorHasRecord() ? cursorBookmark() : -1;
    // Tests by moving the cursor to the record and back; the buffer and flags are not touched, so
    // the data set appears unmoved.
    const bool valid = cursorGoto(mark.id);
    if (current >= 0)
        cursorGoto(current);
    return valid;
}

Bookmark DataSet::bookmarkAt(int row)
{
    requireActive();
    if (row < 0)
        return {};
    return Bookmark{cursorBookmarkAt(row)};
}

int DataSet::rowOf(const Bookmark &mark)
{
    requireActive();
    return mark.isValid() ? cursorRowOf(mark.id) : -1;
}

int DataSet::cursorRowOf(qint64 id)
{
    const qint64 current = cursorHasRecord() ? cursorBookmark() : -1;
    if (!cursorGoto(id))
        return -1;
    // cursorRecNo is 1-based while places are 0-based, so the third record is row 2.
    const int row = cursorRecNo() - 1;
    if (current >= 0)
        cursorGoto(current);
    return row;
}

void DataSet::freeBookmark(Bookmark &mark)
{
    mark = Bookmark{};
}

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // An extra enable is ignored; only the call that brings the count back to 0 sends the held
    // reports.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    const bool activeReport = m_pendingActiveReport;
    const bool stateReport = m_pendingStateReport;
    const bool dataSetReport = m_pendingDataSetReport;
    m_pendingActiveReport = m_pendingStateReport = m_pendingDataSetReport = false;
    // A held Active report replaces all the others; otherwise a held Editing report is always
    // followed by a DataSet report.
    if (activeReport) {
        report(Report::Active);
        return;
    }
    if (stateReport)
        report(Report::Editing);
    if (dataSetReport || stateReport)
        report(Report::DataSet);
}

void DataSet::reportDataSetChanged()
{
    report(Report::DataSet);
}

void DataSet::reportLayoutChanged()
{
    report(Report::Layout);
}

void DataSet::attachSource(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void DataSet::detachSource(DataSource *source)
{
    m_sources.removeAll(source);
}

void DataSet::report(Report kind, Field *field)
{
    Q_ASSERT_X(m_sources.isEmpty() || ownerThreadIsCurrent(), "kv::DataSet",
               "controls learn of changes on the thread that owns the data set");
    // While controls are disabled, each kind folds into one of three flags: Record and Layout
    // become a pending DataSet report, and UpdateData is dropped.
    if (m_disableCount > 0) {
        switch (kind) {
        case Report::Active:
            m_pendingActiveReport = true;
            break;
        case Report::Editing:
            m_pendingStateReport = true;
            break;
        case Report::UpdateData:
            break;
        default:
            m_pendingDataSetReport = true;
        }
        return;
    }
    // Iterates a copy and skips sources detached in the meantime, since a handler may detach
    // sources.
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources) {
        if (!m_sources.contains(source))
            continue;
        switch (kind) {
        case Report::Active:
            source->activeChanged();
            break;
        case Report::DataSet:
            source->dataSetChanged();
            break;
        case Report::Editing:
            source->editingChanged();
            break;
        case Report::Record:
            source->recordChanged(field);
            break;
        case Report::Layout:
            source->layoutChanged();
            break;
        case Report::UpdateData:
            source->updateData();
            break;
        }
    }
}

} // namespace kv
