#pragma once

namespace kv {

class DataSet;
class DataSource;
class Field;
struct RowChange;

// What a data-aware control or a navigator learns of its data source. Subclass and override the
// reports you need; each is called on the main thread, in the order the links were attached.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source); // reports activeChanged when that changes active()
    DataSet *dataSet() const;               // nullptr without a source or data set
    // The source is enabled and its data set open.
    bool active() const;
    // The data set is in edit or insert state.
    bool editing() const;
    // Starts editing when the source allows it (autoEdit) and the data set can be modified; true when
    // the data set is editing afterwards.
    bool edit();

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void editingChanged() {}
    virtual void recordChanged(Field * /*field*/) {}
    virtual void layoutChanged() {}
    // A record took a new place, came or went, as told (views that keep rows follow it; a dataSetChanged
    // report follows in any case).
    virtual void rowsChanged(const RowChange & /*change*/) {}
    // Called before a post: push the control's value into the record (UpdateData).
    virtual void updateData() {}

private:
    friend class DataSource;
    DataSource *m_source = nullptr;
    bool m_wasActive = false;
    bool m_wasEditing = false;
};

} // namespace kv
