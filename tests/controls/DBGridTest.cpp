/*
 * Tests the data grid over the catalogue fixture, extended to five records whose name order gives
 * the rows Alpha, Beta, Delta, Epsilon and Gamma. Qt's model tester checks the grid's model, and
 * other tests check column titles, alignments and widths. Further tests check that the grid's
 * current row and the table's current record follow each other, and how single and multiple
 * selection behave and are painted. The rest cover the signals for double clicks, keys, column
 * changes and entry, and deletion with Ctrl+Del. ScriptedDialogs gives the expected message boxes
 * their answers, so refused moves and confirmations run without a user. Selections are checked
 * record by record through bookmarks.
 */
#include "ControlsFixture.h"

#include "controls/TDBGrid.h"
#include "controls/TFont.h"
#include "engine/DataSetModel.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "tests/support/PaintedRows.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace kv::test {
namespace {

class DBGridTest : public ControlsTest {
protected:
    // The fourth column names a field the table does not have. As the title test shows, the third
    // member of a column is the cell alignment, where nullopt leaves the choice to the field's
    // type, and the fourth member is the title alignment.
    void SetUp() override
    {
        ControlsTest::SetUp();
        appendRecord(QStringLiteral("Delta"), 4);
        appendRecord(QStringLiteral("Epsilon"), 5);
        table.first();
        grid = new TDBGrid(&form);
        grid->setObjectName(QStringLiteral("Uebersicht"));
        grid->setGeometry(0, 0, 600, 300);
        grid->setColumns(QList<GridColumn>{
            {QStringLiteral("Name"), 150, std::nullopt, ctl::taLeftJustify, {}},
            {QStringLiteral("Nr"), -1, ctl::taLeftJustify, ctl::taCenter, {}},
            {QStringLiteral("Art"), 120, std::nullopt, ctl::taLeftJustify, QStringLiteral("Medium")},
            {QStringLiteral("Fehlt"), 40, std::nullopt, ctl::taLeftJustify, {}},
        });
        grid->setDataSource(&source);
        grid->show();
        // Qt gives keyboard focus only to widgets in the active window. Without this line, the key
        // presses and focus changes in these tests would not reach the grid.
        QApplication::setActiveWindow(&form);
    }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks at the centre of the row's first cell, on the viewport where the mouse events are
        // handled.
        const QRect cell = grid->visualRect(grid->dataModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    QStringList selectedNames()
    {
        // Each selected bookmark is visited to read its name, and then the table goes back to the
        // record it started on. Sorting the names makes the result independent of selection order.
        QStringList names;
        const Bookmark here = table.bookmark();
        for (const Bookmark &mark : grid->selectedRows()) {
            table.gotoBookmark(mark);
            names.append(nameAt());
        }
        table.gotoBookmark(here);
        names.sort();
        return names;
    }

    TDBGrid *grid = nullptr;
};

TEST_F(DBGridTest, ModelPassesTheTesterThroughMovesEditsAndReopening)
{
    // Fatal stops the test at the first inconsistency the tester finds. The steps that follow
    // append at the end, delete the first row, then close and reopen the table. That makes 5 plus
    // Zeta minus Alpha, so 5 rows remain.
    QAbstractItemModelTester tester(grid->dataModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.last();
    appendRecord(QStringLiteral("Zeta"), 6);
    table.first();
    table.deleteRecord();
    table.close();
    table.open();
    EXPECT_EQ(grid->dataModel()->rowCount(), 5);
}

TEST_F(DBGridTest, TitlesAlignmentsAndWidthsFollowTheColumns)
{
    EXPECT_EQ(grid->columnTitle(0), QStringLiteral("Programmname")); // the field's display label
    EXPECT_EQ(grid->columnTitle(1), QStringLiteral("Nr"));
    EXPECT_EQ(grid->columnTitle(2), QStringLiteral("Medium"));
    EXPECT_EQ(grid->columnTitle(3), QStringLiteral("Fehlt"));
    EXPECT_EQ(grid->titleAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(grid->columnAlignment(0), Qt::AlignLeft);
    EXPECT_EQ(grid->columnAlignment(1), Qt::AlignLeft); // numbers go right unless the column says so
    // Setting the columns from a plain list of names leaves every alignment to the field's type.
    // Nr is numeric, so it goes right.
    grid->setColumns({QStringLiteral("Nr")});
    EXPECT_EQ(grid->columnAlignment(0), Qt::AlignRight);
    grid->setColumns(QList<GridColumn>{{QStringLiteral("Name"), 150, std::nullopt, ctl::taLeftJustify, {}},
                                       {QStringLiteral("Nr"), -1, std::nullopt, ctl::taLeftJustify, {}}});
    EXPECT_EQ(grid->columnWidth(0), 150);
    // A width of -1 lets the grid size the column itself. The check is only that the column is at
    // least as wide as its title text.
    const int titleWidth = QFontMetrics(grid->titleFont()->font()).horizontalAdvance(QStringLiteral("Nr"));
    EXPECT_GE(grid->columnWidth(1), titleWidth);
    // Row 4 is Gamma, whose Nr is 3.
    EXPECT_EQ(grid->dataModel()->data(grid->dataModel()->index(4, 1)).toString(), QStringLiteral("3"));

    // A width the user dragged survives the reloads that inserts and deletes cause.
    grid->horizontalHeader()->resizeSection(0, 210);
    appendRecord(QStringLiteral("Zeta"), 6);
    table.deleteRecord();
    EXPECT_EQ(grid->columnWidth(0), 210);
    EXPECT_EQ(grid->column(0).width, 210);

    // When the options are replaced by just titles and row select, the vertical header is hidden
    // and the columns can no longer be resized.
    grid->setOptions(TDBGrid::dgTitles | TDBGrid::dgRowSelect);
    EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(grid));
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(grid));
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(DBGridTest, TheGridAndTheDataSetFollowEachOther)
{
    // Row 2 is Delta. The moves are made in the grid and then read from the table.
    click(2);
    EXPECT_EQ(nameAt(), QStringLiteral("Delta"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(nameAt(), QStringLiteral("Epsilon"));
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(nameAt(), QStringLiteral("Alpha"));

    // Here it is the other way round: the table moves, and the grid's current row and row marks
    // follow. Closing leaves the grid with no current index, and reopening goes back to row 0.
    table.last();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    table.locate(QStringLiteral("Name"), {QStringLiteral("Beta")});
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->rowMark(1), TDBGrid::Mark::Current);
    EXPECT_EQ(grid->rowMark(0), TDBGrid::Mark::None);
    table.edit();
    EXPECT_EQ(grid->rowMark(1), TDBGrid::Mark::Editing);
    table.cancel();
    table.close();
    EXPECT_FALSE(grid->currentIndex().isValid());
    table.open();
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DBGridTest, AMoveThePendingRecordRefusesLeavesTheGridOnIt)
{
    ScriptedDialogs dialogs;
    dialogs.expectExactBox(
        MessageBoxKind::ApplicationError,
        engineMessages::keyTaken({{QStringLiteral("Programmname"), QStringLiteral("Alpha")}}),
        MessageBoxButton::Ok);
    // Beta is renamed to Alpha, a name that is already taken. Clicking another row forces a post,
    // which fails with the scripted error box. The grid must then stay on row 1, which is recNo 2,
    // since recNo counts from 1, and the table must stay in Edit.
    table.locate(QStringLiteral("Name"), {QStringLiteral("Beta")});
    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Alpha")); // taken
    click(3);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(table.recNo(), 2);
    table.cancel();
}

TEST_F(DBGridTest, MultipleSelectionGivesTheSelectedRecords)
{
    grid->setOptions(grid->options() | TDBGrid::dgMultiSelect | TDBGrid::dgRowSelect);
    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList selected;
        const char *current;
    };
    // The steps run in order, each starting from the one before. The shift+click run reaches from
    // the last plain click, Gamma at row 4, to Delta at row 2. Up from Delta clears the selection
    // and lands on Beta, and two shift+Down presses then select Beta, Delta and Epsilon.
    const Step steps[] = {
        {"click", [&] { click(1); }, {"Beta"}, "Beta"},
        {"ctrl+click adds", [&] { click(3, Qt::ControlModifier); }, {"Beta", "Epsilon"}, "Epsilon"},
        {"ctrl+click removes", [&] { click(1, Qt::ControlModifier); }, {"Epsilon"}, "Beta"},
        {"click starts again", [&] { click(4); }, {"Gamma"}, "Gamma"},
        {"shift+click selects a run",
         [&] { click(2, Qt::ShiftModifier); },
         {"Delta", "Epsilon", "Gamma"},
         "Delta"},
        {"arrow clears", [&] { QTest::keyClick(grid, Qt::Key_Up); }, {}, "Beta"},
        {"shift+arrows extend",
         [&] {
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
         },
         {"Beta", "Delta", "Epsilon"},
         "Epsilon"},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(selectedNames(), step.selected) << step.what;
        EXPECT_EQ(nameAt(), QString::fromUtf8(step.current)) << step.what;
    }
    // The current record, Epsilon at row 3, is selected as well. Beta at row 1 is selected but not
    // current.
    EXPECT_EQ(grid->rowMark(3), TDBGrid::Mark::CurrentSelected);
    EXPECT_EQ(grid->rowMark(1), TDBGrid::Mark::Selected);
    // Selections are records, not places: they stay with their records when the rows move.
    table.first();
    // After Alpha is deleted every row moves up one. Beta is now row 0 and still selected, while
    // row 3 is Gamma, which is not selected.
    table.deleteRecord(); // Alpha
    EXPECT_EQ(selectedNames(), QStringList({"Beta", "Delta", "Epsilon"}));
    EXPECT_TRUE(grid->isRowSelected(0));
    EXPECT_FALSE(grid->isRowSelected(3));
    table.close();
    // Closing the table empties the selection.
    EXPECT_EQ(grid->selectedCount(), 0);
}

// What looks selected is what the grid gives as selected: with multiple selection only the rows picked are
// drawn selected, the current one too only once it is picked (a move by a key, a navigator or the program
// picks nothing); without it the current row is drawn selected.
TEST_F(DBGridTest, WhatLooksSelectedIsWhatIsSelected)
{
    const auto shown = TDBGrid::dgRowSelect | TDBGrid::dgAlwaysShowSelection;
    struct Step {
        const char *what;
        std::function<void()> act;
        QList<int> painted;
    };
    // The table moving to the last record selects nothing. A plain Down arrow from Beta selects
    // nothing either. shift+Down then selects from row 2, the current row, to row 3.
    const Step multiple[] = {
        {"opened on the first record", [] {}, {}},
        {"the data set moves", [&] { table.last(); }, {}},
        {"click", [&] { click(1); }, {1}},
        {"ctrl+click takes the current row out", [&] { click(1, Qt::ControlModifier); }, {}},
        {"arrow", [&] { QTest::keyClick(grid, Qt::Key_Down); }, {}},
        {"shift+arrow", [&] { QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier); }, {2, 3}},
    };
    grid->setOptions(grid->options() | shown | TDBGrid::dgMultiSelect);
    for (const Step &step : multiple) {
        step.act();
        QList<int> painted;
        QList<int> selected;
        // For each row, what was painted is compared both with the expected rows and with what
        // isRowSelected reports, so the painting and the selection must agree.
        for (int row = 0; row < grid->dataModel()->rowCount(); ++row) {
            if (paintedSelected(*grid, row))
                painted.append(row);
            if (grid->isRowSelected(row))
                selected.append(row);
        }
        EXPECT_EQ(painted, step.painted) << step.what;
        EXPECT_EQ(painted, selected) << step.what;
    }

    // After multiple selection is turned off, only the current row, Beta at row 1, is drawn
    // selected.
    grid->setOptions(grid->options() & ~TDBGrid::Options(TDBGrid::dgMultiSelect));
    table.locate(QStringLiteral("Name"), {QStringLiteral("Beta")});
    for (int row = 0; row < grid->dataModel()->rowCount(); ++row)
        EXPECT_EQ(paintedSelected(*grid, row), row == 1) << row;
}

// Shift with Ctrl+End selects every record as one run of rows, which follows records that come, go and move
// by a key edit; a record that comes inside the run is not selected.
TEST_F(DBGridTest, ASelectionToTheEndFollowsTheRecords)
{
    grid->setOptions(grid->options() | TDBGrid::dgMultiSelect | TDBGrid::dgRowSelect);
    // The run starts at Alpha, so Ctrl+Shift+End selects all five rows.
    click(0);
    QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(grid->selectedCount(), 5);
    // "Cäsar" sorts between Beta and Delta, so it lands at row 2, inside the run, and is not
    // selected. The count stays 5.
    appendRecord(QStringLiteral("Cäsar"), 9);
    EXPECT_EQ(grid->selectedCount(), 5);
    EXPECT_FALSE(grid->isRowSelected(2));
    table.locate(QStringLiteral("Name"), {QStringLiteral("Gamma")});
    // Renaming Gamma to Aaron moves that record to the top, and the record stays selected. Beta is
    // then deleted, so four selected records remain.
    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Aaron"));
    table.post();
    table.locate(QStringLiteral("Name"), {QStringLiteral("Beta")});
    table.deleteRecord();
    EXPECT_EQ(selectedNames(), QStringList({"Aaron", "Alpha", "Delta", "Epsilon"}));
    EXPECT_EQ(grid->rowMark(0), TDBGrid::Mark::Selected);
    EXPECT_EQ(grid->rowMark(2), TDBGrid::Mark::Current); // "Cäsar", where "Beta" was, came after the run
    EXPECT_FALSE(grid->isRowSelected(2));
}

TEST_F(DBGridTest, DoubleClickKeysAndColumnsAreAnnounced)
{
    QSignalSpy dblClicks(grid, &TDBGrid::dblClick);
    QSignalSpy colEnters(grid, &TDBGrid::colEnter);
    QSignalSpy colExits(grid, &TDBGrid::colExit);
    QSignalSpy keyUps(grid, &TDBGrid::keyUp);
    const QRect cell = grid->visualRect(grid->dataModel()->index(2, 1));
    // The double click lands on Delta in column 1. The move from column 0 therefore gives one exit
    // and one enter, and the Right key gives one more of each.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dblClicks.size(), 1);
    EXPECT_EQ(nameAt(), QStringLiteral("Delta"));
    EXPECT_EQ(colExits.size(), 1); // from the first column to the second
    EXPECT_EQ(colEnters.size(), 1);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(colExits.size(), 2);
    EXPECT_EQ(colEnters.size(), 2);
    ASSERT_GE(keyUps.size(), 1);
    // The first argument of keyUp carries the key code.
    EXPECT_EQ(keyUps.last().at(0).toInt(), int(Qt::Key_Right));
    // Typing never searches through the rows.
    QTest::keyClicks(grid, QStringLiteral("g"));
    EXPECT_EQ(nameAt(), QStringLiteral("Delta"));
}

// The grid is entered when the focus comes from another control, not when it comes back with its
// window (after a message box or another window had the activation).
TEST_F(DBGridTest, EnteredFromAnotherControlOnlyNotWhenTheWindowComesBack)
{
    auto *other = new QLineEdit(&form);
    other->show();
    // The focus starts in another control, so the grid's setFocus below counts as an entry.
    other->setFocus();
    QSignalSpy entered(grid, &TDBGrid::entered);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(entered.size(), 1);
    QWidget box;
    // The focus leaves the form's window and comes back with it. The grid regains focus, but no
    // second entry is reported.
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(entered.size(), 1);
    other->setFocus();
    // Focus moved to another control and then a click back into the grid makes a real entry again.
    click(1);
    EXPECT_EQ(entered.size(), 2);
}

TEST_F(DBGridTest, CtrlDelDeletesAfterConfirmationUnlessReadOnly)
{
    ScriptedDialogs dialogs;
    // Beta is current. Answering Cancel keeps all five records. Answering Ok deletes Beta, and the
    // current record becomes Delta, the next one, which now sits at row 1.
    click(1);
    dialogs.expectExactBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?"),
                           MessageBoxButton::Cancel);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.recordCount(), 5);
    dialogs.expectExactBox(MessageBoxKind::ConfirmOkCancel, QStringLiteral("Datensatz löschen?"),
                           MessageBoxButton::Ok);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(nameAt(), QStringLiteral("Delta"));
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // Without the confirm option the deletion happens with no box. When the grid is read-only
    // nothing is deleted. Only the first two deletions showed a box.
    grid->setOptions(grid->options() & ~TDBGrid::Options(TDBGrid::dgConfirmDelete));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.recordCount(), 3);
    grid->setReadOnlyGrid(true);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(dialogs.boxes().size(), 2);
}

} // namespace
} // namespace kv::test
