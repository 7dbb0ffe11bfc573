#pragma once

class QAbstractItemView;

namespace kv::test {

// Whether the view paints the row as selected, as a user sees it: near the right end of the row's cell
// in column (a place its text does not reach) it paints another colour than its background.
bool paintedSelected(QAbstractItemView &view, int row, int column = 0);

} // namespace kv::test
