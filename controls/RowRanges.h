#pragma once

#include <QList>
#include <utility>

namespace kv {

// A set of rows held as sorted runs of neighbouring rows, so selecting every row of a million-record
// table costs one run. It follows the rows of a model: a row inserted, removed or moved shifts the runs
// as it shifts the rows (an inserted row is not selected).
class RowRanges {
public:
    using Run = std::pair<int, int>; // first and last row

    void clear() { m_runs.clear(); }
    bool isEmpty() const { return m_runs.isEmpty(); }
    const QList<Run> &runs() const { return m_runs; }
    qint64 count() const;
    bool contains(int row) const;

    void add(int first, int last);
    void remove(int row);

    void rowInserted(int row);
    void rowRemoved(int row);
    void rowMoved(int from, int to); // to: the place after the move

private:
    int runAtOrAfter(int row) const; // index of the first run whose last row is at or after row

    QList<Run> m_runs;
};

} // namespace kv
