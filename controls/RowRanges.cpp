/*
 * Keeps m_runs sorted, disjoint and with touching runs merged, and finds the run a row falls in or
 * before by binary search in runAtOrAfter. Model changes are applied as edits to the runs. A
 * removal cuts the row out and shifts later runs down, an insertion shifts them up, and a move is
 * a removal followed by an insertion.
 */
#include "controls/RowRanges.h"

#include <algorithm>

namespace kv {

qint64 RowRanges::count() const
{
    qint64 rows = 0;
    // Summed in qint64, since one run over all int rows would overflow int.
    for (const Run &run : m_runs)
        rows += run.second - run.first + 1;
    return rows;
}

int RowRanges::runAtOrAfter(int row) const
{
    const auto it = std::lower_bound(m_runs.begin(), m_runs.end(), row,
                                     [](const Run &run, int value) { return run.second < value; });
    return int(it - m_runs.begin());
}

bool RowRanges::contains(int row) const
{
    const int i = runAtOrAfter(row);
    return i < m_runs.size() && m_runs[i].first <= row;
}

void RowRanges::add(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    // Runs that overlap or touch the new one merge with it.
    int i = runAtOrAfter(first - 1);
    while (i < m_runs.size() && m_runs[i].first <= last + 1) {
        first = std::min(first, m_runs[i].first);
        last = std::max(last, m_runs[i].second);
        m_runs.removeAt(i);
    }
    m_runs.insert(i, {first, last});
}

void RowRanges::remove(int row)
{
    const int i = runAtOrAfter(row);
    if (i >= m_runs.size() || m_runs[i].first > row)
        return;
    const Run run = m_runs[i];
    m_runs.removeAt(i);
    if (row < run.second)
        m_runs.insert(i, {row + 1, run.second});
    if (run.first < row)
        m_runs.insert(i, {run.first, row - 1});
}

void RowRanges::rowInserted(int row)
{
    int i = runAtOrAfter(row);
    // A run starting exactly at row moves up whole, so inserting row 3 turns {3,5} into {4,6}.
    // {1,5} becomes {1,2} and {4,6}.
    if (i < m_runs.size() && m_runs[i].first < row) {
        // Inserted inside a run: it splits around the new row.
        const Run run = m_runs[i];
        m_runs[i] = {run.first, row - 1};
        m_runs.insert(++i, {row, run.second});
    }
    for (; i < m_runs.size(); ++i) {
        ++m_runs[i].first;
        ++m_runs[i].second;
    }
}

void RowRanges::rowRemoved(int row)
{
    remove(row);
    // After remove(), only runs ending at or past row lie wholly after it, so only they shift
    // down.
    for (int i = runAtOrAfter(row); i < m_runs.size(); ++i) {
        --m_runs[i].first;
        --m_runs[i].second;
    }
    // Runs that now touch become one.
    for (int i = 1; i < m_runs.size();) {
        // Removing row 5 from {2,4} and {6,8} shifts the second run to {5,7}, which then merges
        // into {2,7}.
        if (m_runs[i - 1].second + 1 >= m_runs[i].first) {
            m_runs[i - 1].second = std::max(m_runs[i - 1].second, m_runs[i].second);
            m_runs.removeAt(i);
        } else {
            ++i;
        }
    }
}

void RowRanges::rowMoved(int from, int to)
{
    const bool selected = contains(from);
    rowRemoved(from);
    rowInserted(to);
    // The moved row keeps its selection, since rowInserted leaves a new row unselected.
    if (selected)
        add(to, to);
}

} // namespace kv
