/*
 * Checks RowRanges, which holds selected rows as closed runs of first and last row. The steps run
 * on one object, each starting from the state the previous one left, and each checks both the runs
 * and the row count.
 */
#include "controls/RowRanges.h"

#include <gtest/gtest.h>

#include <functional>

namespace kv::test {
namespace {

using Runs = QList<RowRanges::Run>;

// Runs of selected rows follow the rows of a model: each step as the grid meets it.
TEST(RowRanges, RunsFollowInsertedRemovedAndMovedRows)
{
    const struct {
        const char *what;
        std::function<void(RowRanges &)> step;
        Runs runs;
        // Rows covered by all runs: 10..1000009 alone is 1000000 rows.
        qint64 count;
    } steps[] = {
        {"one run", [](RowRanges &r) { r.add(10, 1000009); }, {{10, 1000009}}, 1000000},
        {"touching runs merge", [](RowRanges &r) { r.add(5, 9); }, {{5, 1000009}}, 1000005},
        {"a row taken out splits", [](RowRanges &r) { r.remove(20); }, {{5, 19}, {21, 1000009}}, 1000004},
        {"a row inserted inside a run is not selected",
         [](RowRanges &r) { r.rowInserted(10); },
         {{5, 9}, {11, 20}, {22, 1000010}},
         1000004},
        {"a row inserted before shifts",
         [](RowRanges &r) { r.rowInserted(0); },
         {{6, 10}, {12, 21}, {23, 1000011}},
         1000004},
        {"the unselected row removed joins the runs",
         [](RowRanges &r) { r.rowRemoved(11); },
         {{6, 20}, {22, 1000010}},
         1000004},
        {"a selected row removed", [](RowRanges &r) { r.rowRemoved(6); }, {{6, 19}, {21, 1000009}}, 1000003},
        {"a selected row moves out",
         [](RowRanges &r) { r.rowMoved(6, 2); },
         {{2, 2}, {7, 19}, {21, 1000009}},
         1000003},
        {"an unselected row moves in",
         [](RowRanges &r) { r.rowMoved(0, 10); },
         {{1, 1}, {6, 9}, {11, 19}, {21, 1000009}},
         1000003},
        {"cleared", [](RowRanges &r) { r.clear(); }, {}, 0},
    };
    RowRanges ranges;
    for (const auto &s : steps) {
        // Tags any failure with the step's name.
        SCOPED_TRACE(s.what);
        s.step(ranges);
        EXPECT_EQ(ranges.runs(), s.runs);
        EXPECT_EQ(ranges.count(), s.count);
    }
}

TEST(RowRanges, ContainsAnswersForEveryRow)
{
    RowRanges ranges;
    ranges.add(3, 5);
    ranges.add(9, 9);
    // Checks rows 0 to 11, both inside and outside the runs 3..5 and 9..9, including the edges of
    // each run.
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(ranges.contains(row), (row >= 3 && row <= 5) || row == 9) << row;
}

} // namespace
} // namespace kv::test
