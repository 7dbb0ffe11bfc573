/*
 * Paints both headers of a TDBGrid: the horizontal one draws column titles in the grid's title
 * font and alignment, the vertical one a fixed 12-pixel indicator column with each row's rowMark.
 * Colours, titles and marks are read from the grid at every paint, so the grid only has to repaint
 * the header viewports when they change.
 */
#include "controls/TDBGridHeader.h"

#include "controls/TDBGrid.h"
#include "controls/TFont.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {
constexpr int indicatorWidth = 12;
}

TDBGridHeader::TDBGridHeader(Qt::Orientation orientation, TDBGrid *grid)
    : QHeaderView(orientation, grid), m_grid(grid)
{
    setHighlightSections(false);
    // Only the titles react to clicks.
    setSectionsClickable(orientation == Qt::Horizontal);
    if (orientation == Qt::Vertical) {
        setSectionResizeMode(QHeaderView::Fixed);
        // The indicator keeps its width and row height whatever the user drags.
        setFixedWidth(indicatorWidth);
    }
}

QSize TDBGridHeader::sizeHint() const
{
    if (orientation() == Qt::Vertical)
        return {indicatorWidth, defaultSectionSize()};
    // Never measure every section: one title line in the title font.
    const QFontMetrics metrics(m_grid->titleFont()->font());
    // The width comes from the base class; the height is one title line plus 6 pixels.
    return {QHeaderView::sizeHint().width(), metrics.height() + 6};
}

void TDBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, m_grid->fixedColor());
    // Raised edges, as the old grid drew its fixed cells.
    painter->setPen(m_grid->fixedColor().lighter(150));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(m_grid->fixedColor().darker(160));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    if (orientation() == Qt::Horizontal)
        paintTitle(*painter, rect, logicalIndex);
    else
        paintMark(*painter, rect, logicalIndex);
    painter->restore();
}

void TDBGridHeader::paintTitle(QPainter &painter, const QRect &rect, int column) const
{
    const TFont &font = *m_grid->titleFont();
    painter.setFont(font.font());
    painter.setPen(isEnabled() ? font.color() : palette().color(QPalette::Disabled, QPalette::WindowText));
    // An inset of 3 pixels each side and 1 above and below; a title too wide ends in an ellipsis.
    const QRect textRect = rect.adjusted(3, 1, -3, -1);
    const QString text =
        painter.fontMetrics().elidedText(m_grid->columnTitle(column), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, int(m_grid->titleAlignment(column) | Qt::AlignVCenter), text);
}

void TDBGridHeader::paintMark(QPainter &painter, const QRect &rect, int row) const
{
    const TDBGrid::Mark mark = m_grid->rowMark(row);
    if (mark == TDBGrid::Mark::None)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = palette().color(QPalette::WindowText);
    const QPointF centre = QRectF(rect).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    if (mark == TDBGrid::Mark::Selected || mark == TDBGrid::Mark::CurrentSelected) {
        // A lone dot is centred; beside the arrow it moves to the left edge.
        const double x = mark == TDBGrid::Mark::Selected ? centre.x() : rect.left() + 2.5;
        painter.drawEllipse(QPointF(x, centre.y()), 1.8, 1.8);
    }
    if (mark == TDBGrid::Mark::Current || mark == TDBGrid::Mark::CurrentSelected) {
        // The arrow is 4.5 wide and 8 high; alone it sits centred (tip at centre + 2), beside a
        // dot it moves 1.5 pixels right.
        const double left = mark == TDBGrid::Mark::Current ? centre.x() - 2.5 : centre.x() - 1.0;
        QPainterPath arrow;
        arrow.moveTo(left, centre.y() - 4.0);
        arrow.lineTo(left + 4.5, centre.y());
        arrow.lineTo(left, centre.y() + 4.0);
        arrow.closeSubpath();
        painter.drawPath(arrow);
    } else if (mark == TDBGrid::Mark::Editing) {
        // An I-beam: the record is being changed.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(ink);
        const int x = int(centre.x());
        const int top = int(centre.y()) - 4;
        const int bottom = int(centre.y()) + 4;
        painter.drawLine(x, top, x, bottom);
        painter.drawLine(x - 2, top, x + 2, top);
        painter.drawLine(x - 2, bottom, x + 2, bottom);
    }
}

} // namespace kv
