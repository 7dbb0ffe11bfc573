#pragma once

#include <QList>
#include <functional>

namespace kv {

class DataSet;
class DataLink;
class Field;
struct RowChange;

// Connects a data set with the data links of its controls. Reports reach the links in the order in
// which they were attached; a disabled source passes none on.
class DataSource {
public:
    explicit DataSource(DataSet *dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Controls start editing when the user changes a value in browse state (DataLink::edit).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    // Record moved or records changed (field nullptr), or one field's value changed.
    std::function<void(DataSource &, Field *)> onDataChange;
    // The data set's state changed (also opened or closed).
    std::function<void(DataSource &)> onStateChange;

    const QList<DataLink *> &links() const { return m_links; }

    // Internal to the engine.
    void attachLink(DataLink *link);
    void detachLink(DataLink *link);
    void activeChanged();
    void dataSetChanged();
    void editingChanged();
    void recordChanged(Field *field);
    void layoutChanged();
    void rowsChanged(const RowChange &change);
    void updateData();
    void dataSetDestroyed();

private:
    DataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    QList<DataLink *> m_links;
};

} // namespace kv
