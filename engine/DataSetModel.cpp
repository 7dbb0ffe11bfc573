#include "engine/DataSetModel.h"

#include "engine/DataLink.h"
#include "engine/DataSet.h"
#include "engine/DataSource.h"

namespace kv {

namespace {
constexpr int cachedRows = 512;
}

class DataSetModel::Link : public DataLink {
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void activeChanged() override { m_model.rebuild(); }
    void layoutChanged() override { m_model.rebuild(); }
    void dataSetChanged() override { m_model.recordsChanged(); }
    void editingChanged() override { m_model.currentRecordChanged(); }
    void recordChanged(Field *) override { m_model.currentRecordChanged(); }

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
    beginResetModel();
    m_cache.clear();
    m_columnNames.clear();
    m_columnFields.clear();
    m_rows = 0;
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (set) {
        m_columnNames = m_requestedColumns;
        if (m_columnNames.isEmpty()) {
            for (const auto &field : set->fields())
                m_columnNames.append(field->fieldName());
        }
        for (const QString &name : std::as_const(m_columnNames)) {
            Field *field = set->findField(name);
            m_columnFields.append(field ? field->index() : -1);
        }
        m_rows = set->recordCount();
    }
    endResetModel();
    updateCurrentRow();
}

void DataSetModel::recordsChanged()
{
    DataSet *set = m_link->dataSet();
    if (!set || !m_link->active())
        return;
    const int rows = set->recordCount();
    if (rows != m_rows) {
        rebuild();
        return;
    }
    m_cache.clear();
    if (m_rows > 0 && !m_columnNames.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columnNames.size()) - 1));
    updateCurrentRow();
}

void DataSetModel::currentRecordChanged()
{
    updateCurrentRow();
    // A record just posted may stand beyond the rows known so far; the report of the changed records
    // that follows brings the rows up to date.
    if (m_currentRow >= 0 && m_currentRow < m_rows && !m_columnNames.isEmpty())
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, int(m_columnNames.size()) - 1));
}

void DataSetModel::updateCurrentRow()
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    const int row = set ? set->recNo() - 1 : -1;
    if (row == m_currentRow)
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
    // The record being edited shows its pending values.
    if (set && row == m_currentRow && set->state() == DataSetState::Edit) {
        QVariantList values;
        for (const auto &field : set->fields())
            values.append(field->value());
        return values;
    }
    if (const auto it = m_cache.constFind(row); it != m_cache.constEnd())
        return *it;
    if (m_cache.size() >= cachedRows)
        m_cache.clear();
    const QVariantList values = set ? set->recordAt(row) : QVariantList();
    m_cache.insert(row, values);
    return values;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columnNames.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int field = m_columnFields[index.column()];
    DataSet *set = m_link->dataSet();
    if (field < 0 || !set)
        return {};
    const QVariant value = row(index.row()).value(field);
    if (role == Qt::EditRole)
        return value;
    return Field::displayTextOf(set->fields()[size_t(field)]->def(), value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columnNames.size())
        return {};
    DataSet *set = m_link->dataSet();
    const int field = m_columnFields[section];
    if (set && field >= 0)
        return set->fields()[size_t(field)]->displayLabel();
    return m_columnNames[section];
}

} // namespace kv
