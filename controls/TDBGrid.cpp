/*
 * Builds the grid over a DataSetModel, which serves rows on demand and reports the current row;
 * the inner Link adds the data set's open, editing and layout changes. followDataSet, resyncView
 * and currentChanged keep the view's current index and the data set's current record on one row,
 * with m_syncing breaking the loop between them. Selection is kept outside Qt as m_runs (ranges of
 * rows) plus m_marked (bookmark ids of single records); the Delegate and the indicator header read
 * it through isRowSelected and rowMark. Column widths come from a user's drag first, then the
 * GridColumn width, then defaultWidth.
 */
#include "controls/TDBGrid.h"

#include "controls/TDBGridHeader.h"
#include "controls/TFont.h"
#include "engine/DataLink.h"
#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Field.h"
#include "platform/DialogService.h"
#include "platform/UserAction.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kv {

// Draws the cells: each column's alignment, and the selection as the grid defines it (the current cell or
// row, the selected records), independent of Qt's own selection model.
class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = m_grid.columnAlignment(index.column()) | Qt::AlignVCenter;
        // Text is clipped at the cell edge rather than ended with an ellipsis.
        option->textElideMode = Qt::ElideNone;
        option->state.setFlag(QStyle::State_Selected, shownSelected(index));
        // With whole-row selection no focus frame marks one cell, so the row looks alike
        // throughout.
        if (m_grid.hasOption(dgRowSelect))
            option->state.setFlag(QStyle::State_HasFocus, false);
    }

private:
    // With multiple selection what looks selected is what selectedRows() gives, which the current row is
    // only once it was picked (the indicator's arrow marks it); otherwise the current row or cell while
    // the selection shows.
    bool shownSelected(const QModelIndex &index) const
    {
        if (m_grid.hasOption(dgMultiSelect))
            return m_grid.isRowSelected(index.row());
        const bool shown = m_grid.hasFocus() || m_grid.hasOption(dgAlwaysShowSelection);
        // E.g. without dgRowSelect only the cell at the current row and the view's current column
        // is drawn selected.
        return shown && index.row() == m_grid.currentRecordRow() &&
               (m_grid.hasOption(dgRowSelect) || index.column() == m_grid.currentIndex().column());
    }

    TDBGrid &m_grid;
};

// Learns what the model does not tell: the data set opened or closed (selections no longer apply) and
// editing began or ended (the indicator's mark).
class TDBGrid::Link : public DataLink {
public:
    explicit Link(TDBGrid &grid) : m_grid(grid) {}

protected:
    void activeChanged() override
    {
        m_grid.clearSelection();
        m_grid.stateChanged();
    }
    void editingChanged() override { m_grid.stateChanged(); }
    void layoutChanged() override { m_grid.stateChanged(); }

private:
    TDBGrid &m_grid;
};

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_link(std::make_unique<Link>(*this)),
      m_options(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                dgConfirmDelete | dgCancelOnExit),
      m_fixedColor(palette().color(QPalette::Button)), m_titleFont(new TFont(this))
{
    m_titles = new TDBGridHeader(Qt::Horizontal, this);
    m_indicator = new TDBGridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_titles);
    setVerticalHeader(m_indicator);
    setItemDelegate(new Delegate(*this));
    setModel(m_model);
    // Qt's selection model stays empty; the Delegate draws the grid's own selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Cells are never edited in place, whatever dgEditing says.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_titleFont, &TFont::changed, this, [this] {
        m_titles->updateGeometry();
        m_titles->viewport()->update();
    });
    connect(m_model, &DataSetModel::currentRowChanged, this, &TDBGrid::followDataSet);
    // After a reset row numbers no longer name the same records, so the runs go while m_marked,
    // held by bookmark id, stays; widths and the current row are then set again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_runs.clear();
        applyColumns();
        resyncView();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) { m_runs.rowInserted(first); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first) { m_runs.rowRemoved(first); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int from, int, const QModelIndex &, int destination) {
                // Qt gives the destination as the position before the move; moving down, the row
                // ends one above it: from 2 to destination 5 it lands at 4.
                m_runs.rowMoved(from, destination > from ? destination - 1 : destination);
            });
    // Drags are recorded as user widths unless applyColumns is setting them.
    connect(m_titles, &QHeaderView::sectionResized, this, &TDBGrid::columnResized);
    applyOptions();
}

TDBGrid::~TDBGrid()
{
    // Detaching first stops the Link calling back into a grid being destroyed; the model, a child
    // destroyed later, is disconnected so its signals no longer reach the grid.
    m_link->setDataSource(nullptr);
    disconnect(m_model, nullptr, this, nullptr);
}

DataSource *TDBGrid::dataSource() const
{
    return m_model->dataSource();
}

void TDBGrid::setDataSource(DataSource *source)
{
    // Selected bookmarks and rows belong to the old data set.
    clearSelection();
    m_link->setDataSource(source);
    m_model->setDataSource(source);
}

void TDBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    QStringList names;
    for (const GridColumn &column : columns)
        names.append(column.fieldName);
    m_model->setColumns(names);
}

void TDBGrid::setColumns(const QStringList &fieldNames)
{
    QList<GridColumn> columns;
    for (const QString &name : fieldNames)
        columns.append(GridColumn{name, -1, std::nullopt, ctl::taLeftJustify, {}});
    setColumns(columns);
}

GridColumn TDBGrid::column(int index) const
{
    GridColumn result;
    // An index past the configured columns still gets its field name from the model; the width is
    // always the one shown now.
    if (index >= 0 && index < m_columns.size())
        result = m_columns[index];
    else
        result.fieldName = m_model->columnField(index);
    result.width = columnWidth(index);
    return result;
}

void TDBGrid::setOptions(Options options)
{
    m_options = options;
    applyOptions();
}

void TDBGrid::applyOptions()
{
    m_titles->setVisible(hasOption(dgTitles));
    m_indicator->setVisible(hasOption(dgIndicator));
    m_titles->setSectionResizeMode(hasOption(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Qt draws grid lines in both directions or none, so either option shows them.
    setShowGrid(hasOption(dgColLines) || hasOption(dgRowLines));
    setTabKeyNavigation(hasOption(dgTabs));
    // Turning multiple selection off drops whatever was selected.
    if (!hasOption(dgMultiSelect))
        clearSelection();
    // Each indicator row is the font's height plus 4 pixels.
    m_indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    viewport()->update();
}

void TDBGrid::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    m_titles->viewport()->update();
    m_indicator->viewport()->update();
}

QString TDBGrid::columnTitle(int index) const
{
    // An empty Title falls back to the model's header text.
    if (index >= 0 && index < m_columns.size() && !m_columns[index].title.isEmpty())
        return m_columns[index].title;
    return m_model->headerData(index, Qt::Horizontal).toString();
}

static Qt::Alignment alignmentOf(ctl::TAlignment alignment)
{
    switch (alignment) {
    case ctl::taRightJustify:
        return Qt::AlignRight;
    case ctl::taCenter:
        return Qt::AlignHCenter;
    case ctl::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

Qt::Alignment TDBGrid::columnAlignment(int index) const
{
    // An explicit column alignment wins; otherwise numeric fields go right and all others, or no
    // field, left.
    if (index >= 0 && index < m_columns.size() && m_columns[index].alignment)
        return alignmentOf(*m_columns[index].alignment);
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    const Field *field = set ? set->findField(m_model->columnField(index)) : nullptr;
    return field && field->isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment TDBGrid::titleAlignment(int index) const
{
    if (index >= 0 && index < m_columns.size())
        return alignmentOf(m_columns[index].titleAlignment);
    return Qt::AlignLeft;
}

int TDBGrid::defaultWidth(int index) const
{
    // As the old grid: the field's display width in digits, at least the title.
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    const Field *field = set ? set->findField(m_model->columnField(index)) : nullptr;
    int characters = 10;
    if (field) {
        switch (field->dataType()) {
        case FieldType::Text:
            // E.g. a Text field of size 200 counts as 64 characters, one of size 0 as 1.
            characters = std::clamp(field->size(), 1, 64);
            break;
        case FieldType::SmallInt:
            characters = 6;
            break;
        case FieldType::Integer:
            characters = 11;
            break;
        default:
            characters = 10;
        }
    }
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int title = QFontMetrics(m_titleFont->font()).horizontalAdvance(columnTitle(index));
    // E.g. an Integer field with a 7-pixel digit gives 77; against a 50-pixel title the width is
    // 77 + 8 = 85.
    return std::max(characters * digit, title) + 8;
}

void TDBGrid::applyColumns()
{
    // Keeps columnResized from taking these widths for the user's.
    m_applyingWidths = true;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        int width = i < m_columns.size() ? m_columns[i].width : -1;
        // User widths are keyed by the lower-cased field name, so they survive resets and column
        // reordering.
        if (const auto it = m_userWidths.constFind(m_model->columnField(i).toLower());
            it != m_userWidths.constEnd())
            width = *it;
        setColumnWidth(i, width >= 0 ? width : defaultWidth(i));
    }
    m_applyingWidths = false;
}

void TDBGrid::columnResized(int column, int, int newSize)
{
    if (!m_applyingWidths)
        m_userWidths.insert(m_model->columnField(column).toLower(), newSize);
}

int TDBGrid::currentRecordRow() const
{
    return m_model->currentRow();
}

TDBGrid::Mark TDBGrid::rowMark(int row) const
{
    const bool selected = isRowSelected(row);
    // Rows other than the current one, and row -1, show only whether they are selected.
    if (row != currentRecordRow() || row < 0)
        return selected ? Mark::Selected : Mark::None;
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    // While the record is edited the edit mark replaces the selection dot.
    if (set && set->isEditing())
        return Mark::Editing;
    return selected ? Mark::CurrentSelected : Mark::Current;
}

DataSet *TDBGrid::activeDataSet() const
{
    return m_link->active() ? m_link->dataSet() : nullptr;
}

bool TDBGrid::isRowSelected(int row) const
{
    // Quick out while nothing is selected, without reading a bookmark.
    if (row < 0 || (m_marked.isEmpty() && m_runs.isEmpty()))
        return false;
    if (m_runs.contains(row))
        return true;
    DataSet *set = activeDataSet();
    // A row's bookmark is read only when single records are marked.
    return set && !m_marked.isEmpty() && m_marked.contains(set->bookmarkAt(row).id);
}

bool TDBGrid::isSelected(const Bookmark &mark) const
{
    if (m_marked.contains(mark.id))
        return true;
    DataSet *set = activeDataSet();
    // The row of the bookmark is looked up only when runs exist.
    return set && !m_runs.isEmpty() && m_runs.contains(set->rowOf(mark));
}

int TDBGrid::selectedCount() const
{
    // Counts without reading any record: a run contributes its row count.
    return int(m_runs.count()) + int(m_marked.size());
}

QList<Bookmark> TDBGrid::selectedRows() const
{
    // The union of single marks and every row of every run; rows without a valid bookmark are
    // skipped, and the ids are sorted.
    QSet<qint64> ids = m_marked;
    if (DataSet *set = activeDataSet()) {
        for (const RowRanges::Run &run : m_runs.runs()) {
            for (int row = run.first; row <= run.second; ++row) {
                const Bookmark mark = set->bookmarkAt(row);
                if (mark.isValid())
                    ids.insert(mark.id);
            }
        }
    }
    QList<qint64> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QList<Bookmark> marks;
    for (qint64 id : std::as_const(sorted))
        marks.append(Bookmark{id});
    return marks;
}

void TDBGrid::setSelected(const Bookmark &mark, bool selected)
{
    if (!mark.isValid() || !hasOption(dgMultiSelect))
        return;
    DataSet *set = activeDataSet();
    // -1 when there are no runs, which avoids a lookup.
    const int row = set && !m_runs.isEmpty() ? set->rowOf(mark) : -1;
    // A record already inside a run is not added to m_marked, keeping the two apart.
    if (selected && !m_runs.contains(row))
        m_marked.insert(mark.id);
    if (!selected) {
        m_marked.remove(mark.id);
        // Deselecting takes the row out of the runs as well.
        m_runs.remove(row);
    }
    stateChanged();
}

void TDBGrid::clearSelection()
{
    m_marked.clear();
    m_runs.clear();
}

void TDBGrid::clearSelectedRows()
{
    clearSelection();
    stateChanged();
}

void TDBGrid::selectRun(int fromRow, int toRow)
{
    DataSet *set = activeDataSet();
    if (!set || fromRow < 0 || toRow < 0)
        return;
    // E.g. Shift from row 9 to row 4 adds the run 4..9.
    const int first = std::min(fromRow, toRow);
    const int last = std::max(fromRow, toRow);
    m_runs.add(first, last);
    // Records marked one by one inside the run now belong to it.
    for (auto it = m_marked.begin(); it != m_marked.end();) {
        const int row = set->rowOf(Bookmark{*it});
        if (row >= first && row <= last)
            it = m_marked.erase(it);
        else
            ++it;
    }
    stateChanged();
}

void TDBGrid::stateChanged()
{
    viewport()->update();
    m_indicator->viewport()->update();
}

void TDBGrid::followDataSet(int row)
{
    // The move came from the grid's own currentChanged, which has already placed the view.
    if (m_syncing)
        return;
    resyncView();
    // Scrolls to the row in the current column, or column 0 without one.
    if (row >= 0)
        scrollTo(m_model->index(row, std::max(currentIndex().column(), 0)));
}

void TDBGrid::resyncView()
{
    const int row = m_model->currentRow();
    m_syncing = true;
    if (row < 0) {
        // No current record leaves the view without a current index.
        selectionModel()->clearCurrentIndex();
    } else if (currentIndex().row() != row) {
        // The column is kept and clamped: column 5 of a 3-column grid becomes 2.
        const int column = std::clamp(currentIndex().column(), 0, std::max(0, m_model->columnCount() - 1));
        setCurrentIndex(m_model->index(row, column));
    }
    m_syncing = false;
    stateChanged();
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // While the model changes rows the current index moves through Qt's bookkeeping, not the user,
    // so it is not passed on to the data set.
    if (!m_syncing && !m_model->changingRows() && current.isValid() &&
        current.row() != m_model->currentRow()) {
        m_syncing = true;
        runUserAction([&] { m_model->setCurrentRow(current.row()); });
        m_syncing = false;
        // A move the data set refused (a record that could not be posted) leaves the grid where it was.
        if (m_model->currentRow() != current.row())
            resyncView();
    }
    stateChanged();
    // colExit is sent only when a previous cell existed; each column change sends colEnter.
    if (current.isValid() && current.column() != previous.column()) {
        if (previous.isValid())
            emit colExit();
        emit colEnter();
    }
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Handled before the base class moves the current row, so Shift+click runs from the old
    // current record.
    if (index.isValid() && hasOption(dgMultiSelect) && event->button() == Qt::LeftButton &&
        m_link->active()) {
        const Bookmark mark = m_link->dataSet()->bookmarkAt(index.row());
        if (event->modifiers() & Qt::ControlModifier) {
            setSelected(mark, !isRowSelected(index.row()));
        } else if (event->modifiers() & Qt::ShiftModifier) {
            // Without a current record the run is the clicked row alone.
            selectRun(currentRecordRow() >= 0 ? currentRecordRow() : index.row(), index.row());
        } else {
            // A plain click leaves only the clicked row selected.
            clearSelection();
            setSelected(mark, true);
        }
    }
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    // Exactly Ctrl; with other modifiers Del goes to the view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        deleteCurrent();
        event->accept();
        return;
    }
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                          event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                          event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    // Only vertical moves under dgMultiSelect need the grid's own handling.
    if (!vertical || !hasOption(dgMultiSelect)) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The current row before the move anchors a Shift run.
    const int from = currentRecordRow();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (!extend)
        clearSelectedRows();
    // Qt's own view would take Shift as a selection of cells; the grid moves by records.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), ushort(event->count()));
    QTableView::keyPressEvent(&plain);
    // E.g. Shift+Down from row 3 to row 4 adds the run 3..4 to what was selected.
    if (extend)
        selectRun(from, currentRecordRow());
}

void TDBGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    emit keyUp(event->key(), event->modifiers());
}

void TDBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    // Entered from another control of the window; the focus coming back with the window (after a message
    // box, say) enters nothing.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit entered();
}

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void TDBGrid::deleteCurrent()
{
    DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    // A ReadOnly grid, an inactive source or a data set that refuses changes deletes nothing.
    if (m_readOnly || !set || !set->canModify())
        return;
    runUserAction([&] {
        if (set->isEmpty())
            return;
        if (hasOption(dgConfirmDelete) &&
            dialogs().showBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?")) !=
                MessageBoxButton::Ok)
            return;
        // Taken before the delete so the record's id can leave m_marked afterwards.
        const Bookmark mark = set->bookmark();
        set->deleteRecord();
        m_marked.remove(mark.id);
    });
}

} // namespace kv
