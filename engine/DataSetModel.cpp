/*
 * Presents a data set's records as a flat Qt table model, reading rows on demand and following the
 * data set through a private DataLink. Link forwards each notification: activation and layout
 * changes rebuild the model with a reset, whole-set changes grow the rows or rebuild, and single
 * row changes become Qt insert, remove, move or dataChanged signals. The model keeps its own row
 * count, a version number matched against the data set's, and a cache of row values keyed by
 * bookmark id. While a begin… signal is pending, m_telling lets row() map the views' old row
 * numbers to the data set's new ones.
 */
#include "engine/DataSetModel.h"

#include "engine/DataLink.h"
#include "engine/DataSet.h"
#include "engine/DataSource.h"

#include <utility>

namespace kv {

namespace {
// Cached rows allowed before the whole cache is emptied and refilled.
constexpr int cachedRows = 512;
// Rows asked for at first and each time a view scrolls past the rows it has.
constexpr int rowsPerFetch = 256;
// Rows read together when a view asks for one that is not at hand.
constexpr int rowsPerRead = 64;
} // namespace

// Forwards the data link's notifications to the owning model; it holds a reference, so the model
// must outlive it, which m_link's ownership ensures.
class DataSetModel::Link : public DataLink {
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void activeChanged() override { m_model.rebuild(); }
    void layoutChanged() override { m_model.rebuild(); }
    void dataSetChanged() override { m_model.recordsChanged(); }
    void editingChanged() override { m_model.currentRecordChanged(); }
    void recordChanged(Field *) override { m_model.currentRecordChanged(); }
    void rowsChanged(const RowChange &change) override { m_model.followRowChange(change); }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    rebuild();
}

DataSource *DataSetModel::dataSource() const
{
    return m_link->dataSource();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    m_requestedColumns = fieldNames;
    rebuild();
}

QString DataSetModel::columnField(int column) const
{
    return m_columnNames.value(column);
}

void DataSetModel::rebuild()
{
    // The reset brackets every member change, so views never see half-built columns.
    beginResetModel();
    m_cache.clear();
    m_columnNames.clear();
    m_columnFields.clear();
    m_rows = 0;
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (set) {
        m_columnNames = m_requestedColumns;
        // With no requested columns, every field of the data set becomes a column, in field order.
        if (m_columnNames.isEmpty()) {
            for (const auto &field : set->fields())
                m_columnNames.append(field->fieldName());
        }
        for (const QString &name : std::as_const(m_columnNames)) {
            Field *field = set->findField(name);
            // A requested name the data set lacks maps to -1, which data() and headerData() treat
            // as an empty column.
            m_columnFields.append(field ? field->index() : -1);
        }
        m_rows = set->knownRecordCount(rowsPerFetch);
        m_rowsVersion = set->rowsVersion();
    }
    endResetModel();
    // Runs after endResetModel so views already hold the new rows when currentRowChanged arrives.
    updateCurrentRow();
}

void DataSetModel::recordsChanged()
{
    DataSet *set = m_link->dataSet();
    if (!set || !m_link->active())
        return;
    // Places changed without being told one by one (another order, records read again): anew.
    if (set->rowsVersion() != m_rowsVersion) {
        rebuild();
        return;
    }
    const int previous = m_currentRow;
    // With the version unchanged, rows only grow, and only the old and new current rows are
    // repainted.
    growTo(set->knownRecordCount());
    updateCurrentRow();
    rowChanged(previous);
    rowChanged(m_currentRow);
}

void DataSetModel::followRowChange(const RowChange &change)
{
    DataSet *set = m_link->dataSet();
    if (!set || !m_link->active())
        return;
    // Each told change must be the next version; a gap means a change was missed, so the model
    // starts anew. Example: m_rowsVersion 7 accepts only version 8.
    if (change.version != m_rowsVersion + 1) {
        rebuild();
        return;
    }
    m_rowsVersion = change.version;
    // Makes the next updateCurrentRow emit currentRowChanged even when the row number stays the
    // same, as the record under it may differ.
    m_rowsChanged = true;
    // Sets m_changing until the method returns, so growTo ignores views that ask for more rows
    // during the signals.
    const Changing changing(m_changing);
    // Until begin… is answered, the views see the rows as they were; from end… on, as they are.
    const Telling telling{int(change.kind), change.from, change.to};
    const auto insertRow = [&](int row) {
        // m_telling is set only for the begin… call and cleared before m_rows changes, so data
        // asked for inside begin… is mapped through dataSetRow.
        m_telling = telling;
        beginInsertRows({}, row, row);
        m_telling = {};
        ++m_rows;
        endInsertRows();
    };
    const auto removeRow = [&](int row) {
        m_telling = telling;
        beginRemoveRows({}, row, row);
        m_telling = {};
        --m_rows;
        endRemoveRows();
    };
    const bool fromShown = change.from >= 0 && change.from < m_rows;
    const bool toShown = change.to >= 0 && change.to < m_rows;
    switch (change.kind) {
    case RowChange::Kind::Inserted:
        // to == m_rows is allowed: a record placed right after the last shown row is appended.
        if (change.to >= 0 && change.to <= m_rows)
            insertRow(change.to);
        break;
    case RowChange::Kind::Removed:
        if (fromShown)
            removeRow(change.from);
        break;
    case RowChange::Kind::Moved:
        // The moved record's cached values may be stale, so they are read again on next use.
        m_cache.remove(change.id);
        // Same place: the values changed but the order did not, so only the row is repainted.
        if (fromShown && toShown && change.from == change.to) {
            rowChanged(change.to);
        } else if (fromShown && toShown) {
            // Qt counts the destination before the row leaves its place.
            const int destination = change.to > change.from ? change.to + 1 : change.to;
            m_telling = telling;
            beginMoveRows({}, change.from, change.from, {}, destination);
            m_telling = {};
            endMoveRows();
        } else if (fromShown) {
            removeRow(change.from);
        } else if (change.to >= 0 && change.to <= m_rows) {
            insertRow(change.to);
        }
        break;
    case RowChange::Kind::Updated:
        m_cache.remove(change.id);
        rowChanged(change.from);
        break;
    }
}

// Maps a row as the views still see it to the data set's row after the change. Examples: inserted
// at 3, view row 5 is data set row 6; removed at 3, row 3 gives -1 and row 5 gives 4; moved 2 to
// 5, row 2 gives 5, row 4 gives 3, row 6 stays 6.
int DataSetModel::dataSetRow(int row) const
{
    switch (RowChange::Kind(m_telling.kind)) {
    case RowChange::Kind::Inserted:
        return row < m_telling.to ? row : row + 1;
    case RowChange::Kind::Removed:
        return row < m_telling.from ? row : row == m_telling.from ? -1 : row - 1;
    case RowChange::Kind::Moved: {
        if (row == m_telling.from)
            return m_telling.to;
        const int without = row > m_telling.from ? row - 1 : row;
        return without >= m_telling.to ? without + 1 : without;
    }
    case RowChange::Kind::Updated:
        break;
    }
    return row;
}

void DataSetModel::growTo(int rows)
{
    // Not while a change is being told (views asking for more rows in between): one change at a time.
    if (rows <= m_rows || m_changing)
        return;
    const Changing changing(m_changing);
    // Example: 256 rows grown to 384 inserts rows 256 to 383.
    beginInsertRows({}, m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void DataSetModel::rowChanged(int row)
{
    // Out-of-range rows, including -1 for no current record, and models without columns emit
    // nothing.
    if (row >= 0 && row < m_rows && !m_columnNames.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columnNames.size()) - 1));
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    // Only the top level has rows; a data set that knows all its records never needs more.
    return !parent.isValid() && set && !set->allRecordsKnown();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (parent.isValid() || !set)
        return;
    // Asks for at least 256 more rows, or half again as many once the table is large: with 1000
    // shown, 1500 are wanted.
    growTo(set->knownRecordCount(m_rows + std::max(rowsPerFetch, m_rows / 2)));
}

void DataSetModel::currentRecordChanged()
{
    updateCurrentRow();
    rowChanged(m_currentRow);
}

void DataSetModel::updateCurrentRow()
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    // recNo is 1-based; a missing or inactive data set gives -1.
    const int row = set ? set->recNo() - 1 : -1;
    // The data set found the record's place further on than the rows shown so far.
    if (row >= m_rows && set)
        growTo(std::max(row + 1, set->knownRecordCount()));
    if (row == m_currentRow && !std::exchange(m_rowsChanged, false))
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

int DataSetModel::currentRow() const
{
    return m_currentRow;
}

void DataSetModel::setCurrentRow(int row)
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    // Rows outside the shown range are ignored; the model itself does not update m_currentRow
    // here.
    if (set && row >= 0 && row < m_rows)
        set->setRecNo(row + 1);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnNames.size());
}

QVariantList DataSetModel::row(int row) const
{
    DataSet *set = m_link->dataSet();
    if (!set)
        return {};
    // The record being edited shows its pending values.
    if (row == m_currentRow && set->state() == DataSetState::Edit) {
        QVariantList values;
        for (const auto &field : set->fields())
            values.append(field->value());
        return values;
    }
    // Outside a pending change the view row is the data set row directly.
    const int at = m_telling.kind < 0 ? row : dataSetRow(row);
    if (at < 0)
        return {};
    // Values are cached by bookmark id rather than by row, so they stay valid when rows shift.
    const qint64 id = set->bookmarkAt(at).id;
    if (const auto it = m_cache.constFind(id); it != m_cache.constEnd())
        return *it;
    // When full, the cache is emptied whole rather than aged row by row.
    if (m_cache.size() >= cachedRows)
        m_cache.clear();
    // A view asks for the rows of its screen one after the other: they are read together.
    const QList<QVariantList> rows = set->recordsAt(at, rowsPerRead);
    // The first row read is the one asked for; the others are stored under their own bookmark ids
    // for the following requests.
    for (int i = 1; i < rows.size(); ++i)
        m_cache.insert(set->bookmarkAt(at + i).id, rows[i]);
    const QVariantList values = rows.isEmpty() ? QVariantList() : rows.front();
    m_cache.insert(id, values);
    return values;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columnNames.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Columns whose field is missing yield no data in any role.
    const int field = m_columnFields[index.column()];
    DataSet *set = m_link->dataSet();
    if (field < 0 || !set)
        return {};
    const QVariant value = row(index.row()).value(field);
    if (role == Qt::EditRole)
        return value;
    // Display text is formatted from the field's definition; the edit role above returns the raw
    // value.
    return Field::displayTextOf(set->fields()[size_t(field)]->def(), value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columnNames.size())
        return {};
    DataSet *set = m_link->dataSet();
    const int field = m_columnFields[section];
    if (set && field >= 0)
        return set->fields()[size_t(field)]->displayLabel();
    // Without a matching field, the requested name itself is the header.
    return m_columnNames[section];
}

} // namespace kv
