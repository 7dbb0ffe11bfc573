/*
 * Draws the program's artwork with QPainter instead of loading picture files: toolbar glyphs, the
 * close and cancel glyphs, the program icon, the wallpaper tile, animation frames and the splash
 * picture. Each glyph is a drawing routine in a 24-unit square. render scales a routine onto a
 * pixmap of the requested size and pixel ratio. DrawnIcon wraps a routine as a QIcon engine: it
 * draws only the single sizes actually requested, and builds the full set of sizes and ratios once
 * when Qt asks for anything else.
 */
#include "cataloguer/core/Artwork.h"

#include <QApplication>
#include <QConicalGradient>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

#include <functional>
#include <map>

namespace kv::artwork {
namespace {

using Drawing = std::function<void(QPainter &)>;

// Draws on a square of `logical` units at the given pixel ratio.
QPixmap render(int logical, qreal ratio, const Drawing &draw, qreal units = 24.0)
{
    // The pixel size is the logical size times the ratio, rounded. For example, 24 at ratio 2.0
    // gives 48 pixels, and a scale of 48 / 24 = 2 makes the routine's 24-unit coordinates fill
    // them.
    const int pixels = qRound(logical * ratio);
    QPixmap pixmap(pixels, pixels);
    // Starts transparent, so only what the routine paints shows.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / units, pixels / units);
    draw(painter);
    painter.end();
    // With the ratio set, the pixmap lays out at its logical size: 24, not 48.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// An icon made of pictures of the given sizes at the given pixel ratios, drawn when asked for: a pixmap of
// one of those sizes at the plain ratio is drawn alone; anything else is answered by the whole set,
// drawn once, as a QIcon holding all of them answers it.
class DrawnIcon : public QIconEngine {
public:
    DrawnIcon(Drawing draw, QList<int> sizes, QList<qreal> ratios)
        : m_draw(std::move(draw)), m_sizes(std::move(sizes)), m_ratios(std::move(ratios))
    {
    }

    QIconEngine *clone() const override { return new DrawnIcon(*this); }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A size drawn alone reports itself unchanged; any other size gets what the full set would
        // give.
        return drawnAlone(size) ? size : whole().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Non-square or unlisted sizes, such as 20x20 or 24x16, are answered by the full set.
        if (!drawnAlone(size))
            return whole().pixmap(size, mode, state);
        // Pictures drawn alone are cached by width, so a second request for 24x24 reuses the first
        // drawing in any mode.
        QPixmap &drawn = m_drawn[size.width()];
        if (drawn.isNull())
            drawn = render(size.width(), 1.0, m_draw);
        if (mode == QIcon::Normal)
            return drawn;
        // The other modes are made from the normal picture by the style, as for any QIcon.
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        // Disabled, Active and Selected pictures are derived from the normal picture by the
        // current style with the application palette; a null result falls back to the normal
        // picture.
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        return generated.isNull() ? drawn : generated;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Painting always goes through the full set, which picks the size and ratio that best fit
        // the target rectangle.
        whole().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return whole().availableSizes(mode, state);
    }

private:
    bool drawnAlone(const QSize &size) const
    {
        // Only square sizes in the list qualify: for an icon made by icon(), 32x32 does and 48x48
        // does not.
        return size.width() == size.height() && m_sizes.contains(size.width());
    }

    QIcon &whole()
    {
        // Built once, on first need, with one pixmap for each size and ratio; for icon() that is 3
        // sizes x 2 ratios = 6 pictures.
        if (m_whole.isNull()) {
            for (int size : std::as_const(m_sizes))
                for (qreal ratio : std::as_const(m_ratios))
                    m_whole.addPixmap(render(size, ratio, m_draw));
        }
        return m_whole;
    }

    Drawing m_draw;
    QList<int> m_sizes;
    QList<qreal> m_ratios;
    // Cache of the pictures drawn alone, keyed by width; clone copies it along with the full set.
    std::map<int, QPixmap> m_drawn;
    QIcon m_whole;
};

QIcon icon(const Drawing &draw)
{
    // Toolbar sizes 16, 24 and 32, each at ratios 1 and 2.
    return QIcon(new DrawnIcon(draw, {16, 24, 32}, {1.0, 2.0}));
}

// Outline colour shared by the glyphs.
const QColor Outline(40, 40, 48);

void folder(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    // The back panel with its tab is drawn first; the slanted front flap is then drawn over it.
    QPainterPath back;
    back.moveTo(2.5, 5);
    back.lineTo(9, 5);
    back.lineTo(11, 7);
    back.lineTo(20.5, 7);
    back.lineTo(20.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.setBrush(QColor(214, 160, 40));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(6, 10.5);
    front.lineTo(23, 10.5);
    front.lineTo(20, 19.5);
    front.closeSubpath();
    // The gradient runs top to bottom across the flap only, from y 10.5 to 19.5.
    QLinearGradient shade(0, 10.5, 0, 19.5);
    shade.setColorAt(0, QColor(255, 222, 110));
    shade.setColorAt(1, QColor(238, 182, 52));
    p.setBrush(shade);
    p.drawPath(front);
}

void floppy(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    QPainterPath body;
    // The body's top right corner is cut at 45 degrees, from (18.5, 3) to (21, 5.5).
    body.moveTo(3, 3);
    body.lineTo(18.5, 3);
    body.lineTo(21, 5.5);
    body.lineTo(21, 21);
    body.lineTo(3, 21);
    body.closeSubpath();
    p.setBrush(QColor(52, 96, 180));
    p.drawPath(body);
    p.setBrush(QColor(246, 246, 240));
    // The label sits at the top with two ruled lines; below it comes the shutter with its dark
    // slot.
    p.drawRect(QRectF(6, 3, 11, 7.5));
    p.setPen(QPen(QColor(150, 160, 180), 0.7));
    p.drawLine(QLineF(7.5, 5.5, 15.5, 5.5));
    p.drawLine(QLineF(7.5, 7.8, 15.5, 7.8));
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(196, 200, 208));
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setBrush(QColor(70, 76, 90));
    p.drawRect(QRectF(13.5, 15.5, 2, 4));
}

void disc(QPainter &p, const QPointF &centre, qreal radius, qreal turn)
{
    // The conical gradient starts at the turn angle in degrees, so changing turn rotates the shine
    // and nothing else.
    QConicalGradient shine(centre, turn);
    shine.setColorAt(0.0, QColor(236, 240, 250));
    shine.setColorAt(0.15, QColor(180, 220, 255));
    shine.setColorAt(0.3, QColor(200, 200, 214));
    shine.setColorAt(0.5, QColor(250, 236, 200));
    shine.setColorAt(0.65, QColor(190, 196, 212));
    shine.setColorAt(0.8, QColor(214, 190, 240));
    shine.setColorAt(1.0, QColor(236, 240, 250));
    // Pen widths follow the radius, so the disc looks alike at any size: radius 9 gives an outline
    // of 0.75, radius 21 one of 1.75.
    p.setPen(QPen(Outline, radius / 12.0));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(250, 250, 252));
    p.setPen(QPen(QColor(120, 124, 140), radius / 20.0));
    // The hub is drawn at 0.32 of the radius, then the hole at 0.13 as an outline only.
    p.drawEllipse(centre, radius * 0.32, radius * 0.32);
    p.setBrush(Qt::transparent);
    p.setPen(QPen(Outline, radius / 16.0));
    p.drawEllipse(centre, radius * 0.13, radius * 0.13);
}

void scan(QPainter &p)
{
    disc(p, QPointF(11, 11), 9, 30);
    p.setPen(QPen(QColor(30, 150, 60), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: the arc starts at -30 degrees and sweeps 80
    // degrees clockwise, ending near the arrow head.
    p.drawArc(QRectF(6, 6, 17, 17), -30 * 16, -80 * 16);
    p.setBrush(QColor(30, 150, 60));
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(12.5, 21.8) << QPointF(16.5, 19.2) << QPointF(16.8, 23.6);
    p.drawPolygon(head);
}

void entry(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(252, 252, 246));
    p.drawRect(QRectF(3.5, 2.5, 13, 18));
    p.setPen(QPen(QColor(120, 140, 190), 0.8));
    // Ruled lines are drawn at y 6.5, 9.5, 12.5 and 15.5; the next one, 18.5, is past the limit of
    // 18.
    for (qreal y = 6.5; y < 18; y += 3)
        p.drawLine(QLineF(6, y, 14, y));
    p.save();
    // The pencil is drawn upright around the origin, then turned 45 degrees about (15, 15); save
    // and restore keep that transform from reaching later drawing.
    p.translate(15, 15);
    p.rotate(45);
    p.setPen(QPen(Outline, 0.7));
    p.setBrush(QColor(232, 72, 60));
    p.drawRect(QRectF(-1.6, -10, 3.2, 11));
    p.setBrush(QColor(240, 206, 150));
    QPolygonF tip;
    tip << QPointF(-1.6, 1) << QPointF(1.6, 1) << QPointF(0, 5);
    p.drawPolygon(tip);
    p.restore();
}

void table(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(QRectF(2.5, 4, 19, 16));
    p.setBrush(QColor(60, 110, 200));
    p.drawRect(QRectF(2.5, 4, 19, 4));
    p.setPen(QPen(QColor(140, 150, 170), 0.7));
    // Row lines are drawn at y 12 and 16 under the blue header band, plus two column lines from
    // the band's bottom.
    for (qreal y = 12; y < 20; y += 4)
        p.drawLine(QLineF(2.5, y, 21.5, y));
    p.drawLine(QLineF(9, 8, 9, 20));
    p.drawLine(QLineF(15, 8, 15, 20));
}

void magnifier(QPainter &p)
{
    // The handle is drawn first, so the lens drawn after it covers its inner end.
    p.setPen(QPen(QColor(90, 60, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(14.5, 14.5, 21, 21));
    QRadialGradient glass(QPointF(8, 8), 8);
    glass.setColorAt(0, QColor(235, 248, 255));
    glass.setColorAt(1, QColor(150, 200, 240));
    p.setBrush(glass);
    p.setPen(QPen(Outline, 1.6));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
}

void printer(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(QRectF(7, 2.5, 10, 8));
    QLinearGradient body(0, 9, 0, 17);
    body.setColorAt(0, QColor(214, 216, 222));
    body.setColorAt(1, QColor(150, 154, 166));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 9, 19, 8.5), 1.5, 1.5);
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(QPen(QColor(120, 130, 150), 0.7));
    p.drawLine(QLineF(8.5, 17, 15.5, 17));
    p.drawLine(QLineF(8.5, 19, 13.5, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 190, 70));
    p.drawEllipse(QPointF(18.5, 11.5), 0.9, 0.9);
}

void gear(QPainter &p)
{
    QPainterPath wheel;
    const QPointF centre(12, 12);
    const int teeth = 8;
    // Sixteen steps of pi/8 (22.5 degrees) alternate between tip radius 9.5 and root radius 7.0.
    // Each step adds two points at plus and minus 0.22 of a step, so every tooth and gap has a
    // flat top: 32 points in all.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal radius = (i % 2 == 0) ? 9.5 : 7.0;
        for (qreal part : {-0.22, 0.22}) {
            const qreal angle = (i + part) * M_PI / teeth;
            const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
            if (wheel.elementCount() == 0)
                wheel.moveTo(point);
            else
                wheel.lineTo(point);
        }
    }
    wheel.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 3, 3);
    QLinearGradient steel(0, 2, 0, 22);
    steel.setColorAt(0, QColor(200, 206, 218));
    steel.setColorAt(1, QColor(110, 118, 136));
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(steel);
    // Subtracting the hole path leaves a real opening through which the background shows, rather
    // than a painted disc.
    p.drawPath(wheel.subtracted(hole));
}

void help(QPainter &p)
{
    QRadialGradient ball(QPointF(9, 8), 13);
    ball.setColorAt(0, QColor(110, 160, 250));
    ball.setColorAt(1, QColor(24, 70, 170));
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(ball);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    // The font is asked for by family name; Qt substitutes another family when that one is not
    // installed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20.5), Qt::AlignCenter, QStringLiteral("?"));
}

void exitDoor(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(3, 2.5, 11, 19));
    p.setBrush(QColor(230, 200, 80));
    p.drawEllipse(QPointF(11.5, 12.5), 0.9, 0.9);
    // The red arrow leaves the door at the height of the handle and points right.
    p.setPen(QPen(QColor(200, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(12, 12, 20, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    QPolygonF head;
    head << QPointF(18, 8) << QPointF(23, 12) << QPointF(18, 16);
    p.drawPolygon(head);
}

void cross(QPainter &p)
{
    QRadialGradient ball(QPointF(9, 8), 13);
    ball.setColorAt(0, QColor(250, 120, 110));
    ball.setColorAt(1, QColor(180, 30, 30));
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(ball);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(8.5, 8.5, 15.5, 15.5));
    p.drawLine(QLineF(15.5, 8.5, 8.5, 15.5));
}

void warningSign(QPainter &p, int phase)
{
    QPolygonF triangle;
    triangle << QPointF(12, 2.5) << QPointF(22, 20.5) << QPointF(2, 20.5);
    // The fill brightens with the phase: phase 0 gives green 190, phase 1 gives 225, and phase 2
    // and later clamp at 255.
    const int level = 150 + 35 * phase;
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(QColor(255, std::min(level + 40, 255), 0));
    p.drawPolygon(triangle);
    // The mark alternates between dark brown on even phases and red on odd phases.
    p.setPen(
        QPen(phase % 2 == 0 ? QColor(40, 20, 0) : QColor(190, 40, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(12, 8.5, 12, 14));
    p.drawPoint(QPointF(12, 17.5));
}

} // namespace

QIcon toolGlyph(const QString &buttonName)
{
    // Maps button object names to drawing routines; each call makes a fresh QIcon.
    static const QList<QPair<QString, void (*)(QPainter &)>> glyphs = {
        {QStringLiteral("OeffnenBtn"), folder},   {QStringLiteral("SpeichernBtn"), floppy},
        {QStringLiteral("ScanBtn"), scan},        {QStringLiteral("EingabeBtn"), entry},
        {QStringLiteral("UebersichtBtn"), table}, {QStringLiteral("SuchenBtn"), magnifier},
        {QStringLiteral("DruckenBtn"), printer},  {QStringLiteral("EinstellungenBtn"), gear},
        {QStringLiteral("HilfeBtn"), help},       {QStringLiteral("BeendenBtn"), exitDoor},
    };
    for (const auto &[name, draw] : glyphs)
        if (name == buttonName)
            return icon(draw);
    // An unknown name gives a null icon.
    return {};
}

QPixmap wallpaperTile()
{
    // Diagonals that meet their neighbours across the tile's edges, on a flat ground, so no seams show.
    QPixmap tile(24, 24);
    tile.fill(QColor(218, 225, 236));
    QPainter p(&tile);
    p.setPen(QPen(QColor(234, 239, 247), 1));
    // No antialiasing is set, so each diagonal is exactly one pixel per row and the tiles join
    // without blur.
    p.drawLine(0, 23, 23, 0);
    p.setPen(QPen(QColor(204, 212, 227), 1));
    p.drawLine(1, 23, 23, 1);
    // The second diagonal would reach (24, 0) next, which is (0, 0) of the tile to the right; this
    // point draws that pixel, so the line runs on unbroken.
    p.drawPoint(0, 0);
    return tile;
}

QPixmap discFrame(int frame)
{
    // 48 logical units at ratio 2 give 96 pixels. Each frame turns the shine by 15 degrees, so
    // frames 0 to 23 make one full turn and frame 24 looks like frame 0.
    return render(
        48, 2.0, [frame](QPainter &p) { disc(p, QPointF(24, 24), 21, frame * 15.0); }, 48.0);
}

QPixmap busyFrame(int frame)
{
    // 16 logical units at ratio 2 give 32 pixels, drawn from the 24-unit sign at a scale of 32/24.
    return render(16, 2.0, [frame](QPainter &p) { warningSign(p, frame); });
}

QPixmap splashPicture()
{
    // A plain 320x200 pixmap at ratio 1; the sky gradient covers all of it, so no transparent fill
    // is needed.
    QPixmap picture(320, 200);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(10, 20, 70));
    sky.setColorAt(1, QColor(30, 70, 150));
    p.fillRect(picture.rect(), sky);
    disc(p, QPointF(250, 130), 52, 40);
    disc(p, QPointF(195, 160), 30, 200);
    p.save();
    p.translate(40, 108);
    // The floppy spans 3 to 21 units, so after the shift to (40, 108) and the threefold scale it
    // lands at x 49 to 103 and y 117 to 171.
    p.scale(3.0, 3.0);
    floppy(p);
    p.restore();
    return picture;
}

QIcon programIcon()
{
    const Drawing draw = [](QPainter &p) {
        disc(p, QPointF(12, 12), 10.5, 30);
        p.save();
        // The magnifier at half scale from (11, 11) puts its lens centre at (16, 16) with radius
        // 3.25, over the lower right of the disc.
        p.translate(11, 11);
        p.scale(0.5, 0.5);
        magnifier(p);
        p.restore();
    };
    // Four sizes, at ratio 1 only.
    return QIcon(new DrawnIcon(draw, {16, 32, 48, 64}, {1.0}));
}

QIcon closeGlyph()
{
    // A new icon on each call; its pictures are drawn only when first requested.
    return icon(exitDoor);
}

QIcon cancelGlyph()
{
    // A new icon on each call, built from the red ball with a white cross.
    return icon(cross);
}

} // namespace kv::artwork
