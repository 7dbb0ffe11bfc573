#pragma once

#include "controls/GridColumn.h"
#include "controls/RowRanges.h"
#include "engine/DataSet.h"

#include <QColor>
#include <QSet>
#include <QTableView>
#include <memory>

namespace kv {

class DataSetModel;
class DataSource;
class TFont;
class TDBGridHeader;

// The data grid: one row per record of DataSource's data set in its current order, read on demand, so
// a grid over a million records opens and scrolls without reading them all. The grid and the data set
// follow each other: clicking or moving to a row moves the data set there, and a move of the data set
// (by code, a navigator, another window) moves the grid's current row and scrolls it into view.
//
// Options as the old grid had them: titles (the fields' display labels, or each column's Title), the
// indicator column (the current record's arrow, the edit mark while it is edited, a dot for selected
// rows), resizable columns, whole-row selection, selection shown without the focus, and multiple
// selection: a click selects the clicked row alone, Ctrl+click adds or removes one, Shift+click and
// Shift with the arrow keys select a run of rows; selectedRows() gives their bookmarks, and only they
// are drawn selected (the current row too only when it is one of them). A run is held as
// a range of rows (selecting to the end of a million records costs one range), which follows the rows
// inserted, removed and moved; when the data set's order changes as a whole (another index, records read
// again) the runs go and the records marked one by one stay. Ctrl+Del deletes
// the current record unless the grid is ReadOnly, asking "Datensatz löschen?" under dgConfirmDelete.
// The grid never edits in place; dgEditing is accepted and ignored.
class TDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(Options Options READ options WRITE setOptions)
    Q_PROPERTY(bool ReadOnly READ readOnlyGrid WRITE setReadOnlyGrid)
    Q_PROPERTY(QColor FixedColor READ fixedColor WRITE setFixedColor)
    Q_PROPERTY(kv::TFont *TitleFont READ titleFont)

public:
    enum Option {
        dgEditing = 0x1,
        dgTitles = 0x2,
        dgIndicator = 0x4,
        dgColumnResize = 0x8,
        dgColLines = 0x10,
        dgRowLines = 0x20,
        dgTabs = 0x40,
        dgRowSelect = 0x80,
        dgAlwaysShowSelection = 0x100,
        dgConfirmDelete = 0x200,
        dgCancelOnExit = 0x400,
        dgMultiSelect = 0x800,
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSetModel *dataModel() const { return m_model; }

    // The columns in order; none: every field of the data set with its default width.
    QList<GridColumn> columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    void setColumns(const QStringList &fieldNames);
    // The column's configuration as shown now (the user's resizing included).
    GridColumn column(int index) const;

    Options options() const { return m_options; }
    void setOptions(Options options);
    bool hasOption(Option option) const { return m_options.testFlag(option); }
    bool readOnlyGrid() const { return m_readOnly; }
    void setReadOnlyGrid(bool readOnly) { m_readOnly = readOnly; }
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor &color);
    TFont *titleFont() const { return m_titleFont; }

    // Multiple selection: the bookmarks of the selected records, in the order of their bookmarks.
    QList<Bookmark> selectedRows() const;
    int selectedCount() const;
    bool isSelected(const Bookmark &mark) const;
    bool isRowSelected(int row) const;
    void setSelected(const Bookmark &mark, bool selected);
    void clearSelectedRows();

    // The data set's current record as a row (-1 without one).
    int currentRecordRow() const;
    // The title, its alignment and the cell alignment of a column as drawn.
    QString columnTitle(int index) const;
    Qt::Alignment columnAlignment(int index) const;
    Qt::Alignment titleAlignment(int index) const;
    // The indicator's mark for a row.
    enum class Mark { None, Current, Editing, Selected, CurrentSelected };
    Mark rowMark(int row) const;

signals:
    void dblClick();
    void colEnter();
    void colExit();
    // The grid got the focus from another control (not back with its window).
    void entered();
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Typing a letter never searches the rows: that would read every record.
    void keyboardSearch(const QString &) override {}

private:
    class Delegate;
    class Link;

    void applyOptions();
    void applyColumns();
    int defaultWidth(int column) const;
    void followDataSet(int row);
    void resyncView();
    void selectRun(int fromRow, int toRow);
    void deleteCurrent();
    void columnResized(int column, int oldSize, int newSize);
    void stateChanged();
    void clearSelection();
    DataSet *activeDataSet() const;

    DataSetModel *m_model;
    std::unique_ptr<Link> m_link;
    TDBGridHeader *m_titles;
    TDBGridHeader *m_indicator;
    QList<GridColumn> m_columns;
    QHash<QString, int> m_userWidths; // widths the user gave by dragging, by field name
    Options m_options;
    bool m_readOnly = false;
    QColor m_fixedColor;
    TFont *m_titleFont;
    QSet<qint64> m_marked; // records selected one by one, never inside m_runs
    RowRanges m_runs;      // rows selected as runs
    bool m_syncing = false;
    bool m_applyingWidths = false;
};

} // namespace kv

Q_DECLARE_OPERATORS_FOR_FLAGS(kv::TDBGrid::Options)
