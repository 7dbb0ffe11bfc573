/*
 * Decides selection from a grabbed image of the viewport rather than from the selection model.
 */
#include "tests/support/PaintedRows.h"

#include <QAbstractItemView>
#include <QImage>

namespace kv::test {

bool paintedSelected(QAbstractItemView &view, int row, int column)
{
    const QRect cell = view.visualRect(view.model()->index(row, column));
    const QImage painted = view.viewport()->grab().toImage();
    const QColor colour = painted.pixelColor(cell.right() - 4, cell.center().y());
    // Any colour other than Base counts, not only the highlight colour.
    return colour != view.palette().color(QPalette::Base);
}

} // namespace kv::test
