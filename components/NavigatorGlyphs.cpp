/*
 * Draws the eleven default navigator pictures by name, on request. picture upper-cases the name
 * and rejects any name outside names(). It then fills a 20 by 20 opaque image with the ground
 * colour and lets draw paint the matching figure over it with plain pens and brushes. The ground
 * is meant to stay visible at the bottom-left pixel, where the button takes its transparent
 * colour, so no figure may cover that corner.
 */
#include "components/NavigatorGlyphs.h"

#include "platform/Error.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kv {
namespace {

// Width and height of every picture; all coordinates in draw lie within 0 to 19.
constexpr int side = 20;
// The key colour: any pixel no figure paints stays this colour and is shown as transparent.
const QColor ground(255, 0, 255);
const QColor black(0, 0, 0);
const QColor navy(0, 0, 128);
const QColor maroon(128, 0, 0);
const QColor green(0, 128, 0);
const QColor red(255, 0, 0);
const QColor yellow(255, 255, 0);
const QColor gray(128, 128, 128);
const QColor white(255, 255, 255);

// The tip sits at (tipX, 9) and the base runs upright from (baseX, 4) to (baseX, 14), so the
// triangle points left when tipX < baseX: Prior (6, 13) points left, Next (13, 6) points right.
void triangle(QPainter &painter, int tipX, int baseX)
{
    const QPoint points[] = {{tipX, 9}, {baseX, 4}, {baseX, 14}};
    painter.setPen(black);
    painter.setBrush(navy);
    painter.drawPolygon(points, 3);
}

// Two pixels wide over rows 4 to 14, the same height as a triangle's base; First puts it at
// columns 4 and 5, just left of its tip at 7.
void bar(QPainter &painter, int x)
{
    painter.fillRect(x, 4, 2, 11, black);
}

// Square caps and mitred joins keep the ends and corners of the 3-pixel stroke sharp; with no
// brush the polyline's enclosed area is not filled.
void thickLine(QPainter &painter, const QColor &color, const QList<QPoint> &points)
{
    painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.constData(), int(points.size()));
}

// Matches the upper-case name exactly; an unknown name paints nothing, though picture rejects such
// names before calling this.
void draw(QPainter &painter, const QString &name)
{
    if (name == QLatin1String("MYBMPFIRST")) {
        bar(painter, 4);
        triangle(painter, 7, 14);
    } else if (name == QLatin1String("MYBMPPRIOR")) {
        triangle(painter, 6, 13);
    } else if (name == QLatin1String("MYBMPNEXT")) {
        triangle(painter, 13, 6);
    } else if (name == QLatin1String("MYBMPLAST")) {
        triangle(painter, 12, 5);
        bar(painter, 14);
    } else if (name == QLatin1String("MYBMPINSERT")) {
        painter.fillRect(8, 3, 4, 14, green);
        painter.fillRect(3, 8, 14, 4, green);
    } else if (name == QLatin1String("MYBMPDELETE")) {
        painter.fillRect(3, 8, 14, 4, red);
    } else if (name == QLatin1String("MYBMPEDIT")) {
        // A pencil lying from the bottom left to the top right.
        const QPoint body[] = {{5, 13}, {13, 5}, {16, 8}, {8, 16}};
        painter.setPen(black);
        painter.setBrush(yellow);
        painter.drawPolygon(body, 4);
        const QPoint tip[] = {{5, 13}, {8, 16}, {3, 18}};
        painter.setBrush(white);
        painter.drawPolygon(tip, 3);
        painter.fillRect(3, 17, 2, 2, black);
        painter.setBrush(red);
        const QPoint end[] = {{13, 5}, {15, 3}, {18, 6}, {16, 8}};
        painter.drawPolygon(end, 4);
    } else if (name == QLatin1String("MYBMPPOST")) {
        thickLine(painter, green, {{4, 10}, {8, 14}, {16, 5}});
    } else if (name == QLatin1String("MYBMPCANCEL")) {
        thickLine(painter, maroon, {{5, 5}, {14, 14}});
        thickLine(painter, maroon, {{14, 5}, {5, 14}});
    } else if (name == QLatin1String("MYBMPREFRESH")) {
        painter.setPen(QPen(navy, 2));
        painter.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at the top and turns 270 degrees
        // counter-clockwise, leaving the top-right quarter open for the arrow head.
        painter.drawArc(QRect(4, 4, 12, 12), 90 * 16, 270 * 16);
        // The head's tip at (14, 4) points right, off the top of the arc.
        const QPoint head[] = {{10, 1}, {14, 4}, {10, 7}};
        painter.setPen(navy);
        painter.setBrush(navy);
        painter.drawPolygon(head, 3);
    } else if (name == QLatin1String("MYBMPBOOKMARK")) {
        // A ribbon with a notch, hanging from a page edge.
        painter.fillRect(3, 2, 14, 2, gray);
        const QPoint ribbon[] = {{6, 3}, {13, 3}, {13, 17}, {9, 13}, {6, 17}};
        painter.setPen(black);
        painter.setBrush(red);
        painter.drawPolygon(ribbon, 5);
    }
}

} // namespace

QStringList NavigatorGlyphs::names()
{
    return {QStringLiteral("MYBMPFIRST"),   QStringLiteral("MYBMPPRIOR"),   QStringLiteral("MYBMPNEXT"),
            QStringLiteral("MYBMPLAST"),    QStringLiteral("MYBMPINSERT"),  QStringLiteral("MYBMPDELETE"),
            QStringLiteral("MYBMPEDIT"),    QStringLiteral("MYBMPPOST"),    QStringLiteral("MYBMPCANCEL"),
            QStringLiteral("MYBMPREFRESH"), QStringLiteral("MYBMPBOOKMARK")};
}

QPixmap NavigatorGlyphs::picture(const QString &resourceName)
{
    // Upper-casing lets "mybmpfirst" match; the error text still quotes the name as given.
    const QString name = resourceName.toUpper();
    if (!names().contains(name))
        throw Error(QStringLiteral("Ressource %1 nicht gefunden").arg(resourceName));
    // Opaque, so the button keys out the ground colour as it does for every 16-colour bitmap.
    QImage image(side, side, QImage::Format_RGB32);
    // Filled before painting, so every pixel a figure leaves untouched is the key colour.
    image.fill(ground);
    {
        // The painter lives in its own block so that it ends, and its drawing is complete, before
        // fromImage reads the image.
        QPainter painter(&image);
        // Keeps every pixel either the ground or a drawn colour, with no blended edge pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        draw(painter, name);
    }
    return QPixmap::fromImage(image);
}

} // namespace kv
