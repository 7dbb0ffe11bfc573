/*
 * Each call paints a fresh 16×16 pixmap with fixed colours and wraps it in an icon: a dog-eared
 * sheet with ruled lines for files, a folder with a tab for folders.
 */
#include "controls/BrowseGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv {

namespace {

QPixmap canvas()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared to transparent and only the strokes
    // show over the button.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawFolder(QPainter &painter)
{
    painter.setPen(QColor(0x80, 0x60, 0x00));
    painter.setBrush(QColor(0xF0, 0xC8, 0x40));
    QPainterPath tab;
    // Coordinates at .5 put the one-pixel pen on pixel centres, so the lines stay sharp.
    tab.moveTo(1.5, 4.5);
    tab.lineTo(1.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(7.5, 4.5);
    painter.drawPath(tab);
    painter.drawRect(QRectF(1.5, 4.5, 13, 9));
    painter.setPen(QColor(0xFF, 0xF0, 0xB0));
    painter.drawLine(QPointF(2.5, 5.5), QPointF(13.5, 5.5));
}

} // namespace

QIcon BrowseGlyphs::file()
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    // Draws the folded corner as a polyline over the sheet's cut edge.
    painter.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
    painter.setPen(QColor(0x30, 0x60, 0xC0));
    // With y stepping by 2 up to 12, the loop draws three ruled lines, at 7, 9 and 11.
    for (int y = 7; y <= 12; y += 2)
        painter.drawLine(5, y, 10, y);
    // Ends painting before the pixmap is copied into the icon, so the drawing is finished when the
    // icon takes it.
    painter.end();
    return QIcon(pixmap);
}

QIcon BrowseGlyphs::folder()
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    drawFolder(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace kv
