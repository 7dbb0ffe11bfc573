/*
 * Owns its SpeedItem buttons as child widgets and lists them in adding order; the bar itself
 * paints only the wallpaper or the window colour. Caption fitting is put off through
 * m_captionsFitted. Items added while the bar is hidden mark the fit stale, the next show event
 * fits them once, and a font change refits at once.
 */
#include "controls/SpeedBar.h"

#include "controls/SpeedItem.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace kv {

SpeedBar::SpeedBar(const QStringList &sections, QSize btnSize, int btnOffsetHorz, int btnOffsetVert,
                   QWidget *parent)
    : QWidget(parent), m_sections(sections), m_btnSize(btnSize), m_btnOffsetHorz(btnOffsetHorz),
      m_btnOffsetVert(btnOffsetVert)
{
    // paintEvent fills the whole background itself, so Qt's own fill is turned off.
    setAutoFillBackground(false);
}

SpeedItem *SpeedBar::addItem(const QString &name, int section, const QString &caption, const QString &hint,
                             const QIcon &glyph, int left)
{
    auto *item = new SpeedItem(this, section, caption, hint, glyph, left);
    item->setObjectName(name);
    m_items.append(item);
    // Fitting measures every caption at every size it tries: done once for all the buttons a bar gets
    // before it shows, and at once for a button added later.
    if (isVisible())
        fitCaptions();
    else
        m_captionsFitted = false;
    return item;
}

void SpeedBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitCaptions();
}

void SpeedBar::showEvent(QShowEvent *event)
{
    // Fitting before the base show handler lets the first paint use the fitted font.
    if (!m_captionsFitted)
        fitCaptions();
    QWidget::showEvent(event);
}

void SpeedBar::fitCaptions()
{
    // The room for a caption is the button width less 8 pixels, so a 60-pixel button leaves 52.
    const int room = m_btnSize.width() - 8;
    QFont captionFont = font();
    auto fits = [&] {
        const QFontMetrics metrics(captionFont);
        for (const SpeedItem *item : m_items)
            if (metrics.horizontalAdvance(item->text()) > room)
                return false;
        return true;
    };
    // Narrowing is tried before shrinking, so captions that fit once narrowed keep their size.
    if (!fits())
        captionFont.setStretch(QFont::SemiCondensed);
    // Each step takes off half a point: from 9 points the font goes to 8.5, then 8, and so on,
    // stopping at 6 points whether or not every caption fits. A font set in pixels reports -1 here
    // and is never shrunk.
    for (qreal size = captionFont.pointSizeF(); !fits() && size > 6.0;) {
        size -= 0.5;
        captionFont.setPointSizeF(size);
    }
    for (SpeedItem *item : m_items)
        item->setFont(captionFont);
    m_captionsFitted = true;
}

QList<SpeedItem *> SpeedBar::sectionItems(int section) const
{
    QList<SpeedItem *> result;
    for (SpeedItem *item : m_items)
        if (item->section() == section)
            result.append(item);
    return result;
}

void SpeedBar::setWallpaper(const QPixmap &tile)
{
    m_wallpaper = tile;
    update();
}

void SpeedBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_wallpaper.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawTiledPixmap(rect(), m_wallpaper);
}

} // namespace kv
