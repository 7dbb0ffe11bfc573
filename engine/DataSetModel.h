#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <memory>

namespace kv {

class DataSource;
struct RowChange;

// Shows the data set of a data source as a table, one row per record in the current order, read on
// demand (never the whole data set). It follows the data set: a record posted, deleted or moved by a
// key edit is reported as a row inserted, removed or moved (never a reset, so a bound view stays cheap
// however large the table), and currentRowChanged tells a view where the cursor stands. Where the data
// set does not know its count without reading every record, the rows grow as a view scrolls on
// (canFetchMore). Display texts follow the fields (memo and binary fields show their markers); the edit
// role gives the raw value.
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

    int currentRow() const; // 0-based; -1 without a current record
    // A row is being inserted, removed or moved: a view's own move of its current row then is not the
    // user's.
    bool changingRows() const { return m_telling.kind >= 0; }
    void setCurrentRow(int row); // moves the data set's cursor

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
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
    void followRowChange(const RowChange &change);
    void currentRecordChanged();
    void updateCurrentRow();
    void growTo(int rows);
    void rowChanged(int row);
    QVariantList row(int row) const;
    int dataSetRow(int row) const; // -1 for the record that is going

    // While a change is told to the views (in begin…), they still see the rows as they were.
    struct Telling {
        int kind = -1; // a RowChange::Kind, -1 when nothing is told
        int from = -1;
        int to = -1;
    } m_telling;

    std::unique_ptr<Link> m_link;
    QStringList m_requestedColumns;
    QStringList m_columnNames;
    QList<int> m_columnFields; // field index per column, -1 when missing
    int m_rows = 0;            // the rows shown: never more than the data set holds
    quint64 m_rowsVersion = 0; // the data set's rowsVersion() the rows match
    int m_currentRow = -1;
    bool m_changing = false; // rows are being inserted, removed or moved
    struct Changing {
        bool &flag;
        explicit Changing(bool &changing) : flag(changing) { flag = true; }
        ~Changing() { flag = false; }
    };
    bool m_rowsChanged = false;                  // the current row is told again after rows changed
    mutable QHash<qint64, QVariantList> m_cache; // values by bookmark: they stay when rows move
};

} // namespace kv
