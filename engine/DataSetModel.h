#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <memory>

namespace kv {

class DataSource;

// Shows the data set of a data source as a table, one row per record in the current order, read on
// demand (never the whole data set). It follows the data set: records and positions come from its
// change reports, and currentRowChanged tells a view where the cursor stands. Display texts follow the
// fields (memo and binary fields show their markers); the edit role gives the raw value.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    // The columns by field name; a name the data set lacks gives an empty column. Empty: all fields.
    void setColumns(const QStringList &fieldNames);
    QString columnField(int column) const;

    int currentRow() const;      // 0-based; -1 without a current record
    void setCurrentRow(int row); // moves the data set's cursor

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;
    void rebuild();
    void recordsChanged();
    void currentRecordChanged();
    void updateCurrentRow();
    QVariantList row(int row) const;

    std::unique_ptr<Link> m_link;
    QStringList m_requestedColumns;
    QStringList m_columnNames;
    QList<int> m_columnFields; // field index per column, -1 when missing
    int m_rows = 0;
    int m_currentRow = -1;
    mutable QHash<int, QVariantList> m_cache;
};

} // namespace kv
