/*
 * Runs a flat button's look and toggle logic. Mouse handlers track a press and whether the pointer
 * is still inside, which together make isPressed; entering and leaving set the hot state. Grouped
 * buttons share state through their siblings under the same parent: going down raises the others,
 * and AllowAllUp is copied across the group. paintEvent picks a glyph state, asks glyphFor for the
 * cut-out picture and lays out picture and caption.
 */
#include "controls/TToolbarButton97.h"

#include "controls/TFont.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>

namespace kv {

TToolbarButton97::TToolbarButton97(QWidget *parent) : Control(parent)
{
    resize(23, 22);
}

void TToolbarButton97::setAllowAllUp(bool allow)
{
    m_allowAllUp = allow;
    if (m_groupIndex != 0) {
        // Copies the setting to every button of the same group under this parent, so the group
        // behaves alike whichever button is asked.
        for (QObject *sibling : parent() ? parent()->children() : QObjectList()) {
            auto *button = qobject_cast<TToolbarButton97 *>(sibling);
            if (button && button != this && button->m_groupIndex == m_groupIndex)
                button->m_allowAllUp = allow;
        }
    }
}

void TToolbarButton97::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TToolbarButton97::setDown(bool down)
{
    // Ungrouped buttons cannot be down.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    // A down button stays down unless AllowAllUp is set; in a group without it, one button stays
    // selected.
    if (m_down && !m_allowAllUp)
        return;
    m_down = down;
    if (down)
        raiseGroupMates();
    update();
}

void TToolbarButton97::raiseGroupMates()
{
    if (!parent())
        return;
    // Clears the flag directly rather than through setDown, so AllowAllUp does not stop the others
    // coming up.
    for (QObject *sibling : parent()->children()) {
        auto *button = qobject_cast<TToolbarButton97 *>(sibling);
        if (button && button != this && button->m_groupIndex == m_groupIndex && button->m_down) {
            button->m_down = false;
            button->update();
        }
    }
}

void TToolbarButton97::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    // A strip of square pictures tells its count, as the old buttons guessed it.
    if (!glyph.isNull() && glyph.height() > 0 && glyph.width() % glyph.height() == 0) {
        // A 64 by 16 strip gives 4 pictures; an 80 by 16 strip would give 5 and leaves NumGlyphs
        // as it was.
        const int count = glyph.width() / glyph.height();
        if (count >= 1 && count <= 4)
            m_numGlyphs = count;
    }
    update();
}

void TToolbarButton97::setGroupIndex(int index)
{
    m_groupIndex = index;
    if (index == 0)
        m_down = false;
    else if (m_down)
        raiseGroupMates();
    update();
}

void TToolbarButton97::setNumGlyphs(int count)
{
    m_numGlyphs = std::clamp(count, 1, 4);
    update();
}

QPixmap TToolbarButton97::glyphFor(GlyphState state) const
{
    if (m_glyph.isNull())
        return {};
    // With NumGlyphs 4 on a 64-wide strip each cell is 16 wide; a state past the last picture
    // falls back to the first, or for disabled to a made-up grey one (index -1).
    const int cellWidth = m_glyph.width() / m_numGlyphs;
    int index = int(state);
    if (index >= m_numGlyphs)
        index = state == GlyphDisabled ? -1 : 0;
    QImage strip = m_glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // Without an alpha channel, every pixel matching the bottom-left one becomes fully
    // transparent.
    if (!m_glyph.hasAlphaChannel()) {
        const QRgb transparent = strip.pixel(0, strip.height() - 1);
        for (int y = 0; y < strip.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x) {
                if (line[x] == transparent)
                    line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    if (index >= 0)
        return QPixmap::fromImage(strip.copy(index * cellWidth, 0, cellWidth, strip.height()));
    // No disabled picture: the first one embossed in grey.
    QImage cell = strip.copy(0, 0, cellWidth, strip.height());
    QImage grey(cell.size(), QImage::Format_ARGB32);
    grey.fill(Qt::transparent);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb pixel = cell.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // Pixels darker than gray 192 become mid grey with a white pixel below-right, unless
            // that spot is already set; lighter pixels are dropped. A later dark pixel can
            // overwrite an earlier white one.
            const bool darkish = qGray(pixel) < 192;
            if (darkish) {
                grey.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
                if (x + 1 < grey.width() && y + 1 < grey.height() && qAlpha(grey.pixel(x + 1, y + 1)) == 0)
                    grey.setPixel(x + 1, y + 1, qRgb(0xFF, 0xFF, 0xFF));
            }
        }
    }
    return QPixmap::fromImage(grey);
}

void TToolbarButton97::click()
{
    // A click toggles a grouped button first, so the handler sees the new state.
    if (m_groupIndex != 0)
        setDown(!m_down);
    Control::click();
}

void TToolbarButton97::mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    // Only the left button presses, and only while enabled.
    if (button == ctl::mbLeft && isEnabled()) {
        m_pressed = true;
        m_inside = true;
        update();
    }
    Control::mouseDown(button, shift, x, y);
}

void TToolbarButton97::mouseMove(ctl::TShiftState shift, int x, int y)
{
    if (m_pressed) {
        // Dragging out of the button drops the pressed look; dragging back restores it.
        const bool inside = rect().contains(x, y);
        if (inside != m_inside) {
            m_inside = inside;
            update();
        }
    }
    Control::mouseMove(shift, x, y);
}

void TToolbarButton97::mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    // This only ends the pressed look.
    if (button == ctl::mbLeft && m_pressed) {
        m_pressed = false;
        m_inside = false;
        update();
    }
    Control::mouseUp(button, shift, x, y);
}

void TToolbarButton97::enterEvent(QEnterEvent *event)
{
    Control::enterEvent(event);
    m_hot = true;
    update();
}

void TToolbarButton97::leaveEvent(QEvent *event)
{
    Control::leaveEvent(event);
    m_hot = false;
    update();
}

void TToolbarButton97::changeEvent(QEvent *event)
{
    Control::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled mid-press drops its pressed state.
        m_pressed = false;
        update();
    }
}

void TToolbarButton97::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool sunken = m_down || isPressed();
    QRect area = rect();
    if (m_down && !isPressed()) {
        // A button held down shows a light checker, as flat tool bars always did.
        QBrush checker(ctl::colorFromBgr(0xFFFFFF), Qt::Dense4Pattern);
        painter.fillRect(area.adjusted(1, 1, -1, -1), ctl::colorFromBgr(0xE0E0E0));
        painter.fillRect(area.adjusted(1, 1, -1, -1), checker);
    }
    // Hot shows a raised frame, light top-left; sunken swaps the colours.
    if (isEnabled() && (sunken || m_hot)) {
        painter.setPen(ctl::colorFromBgr(sunken ? 0xA0A0A0 : 0xFFFFFF));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(ctl::colorFromBgr(sunken ? 0xFFFFFF : 0xA0A0A0));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    // Disabled wins over pressed, and pressed over down.
    const GlyphState state = !isEnabled()  ? GlyphDisabled
                             : isPressed() ? GlyphPressed
                             : m_down      ? GlyphDown
                                           : GlyphUp;
    const QPixmap picture = glyphFor(state);
    const int shift = sunken ? 1 : 0;
    int textLeft = area.left() + 2;
    if (!picture.isNull()) {
        // Without a caption the picture is centred; with one it sits 3 pixels from the left and
        // the text starts 3 pixels after it. Sunken moves both one pixel right and down.
        const int left = m_caption.isEmpty() ? (width() - picture.width()) / 2 : 3;
        painter.drawPixmap(left + shift, (height() - picture.height()) / 2 + shift, picture);
        textLeft = left + picture.width() + 3;
    }
    if (!m_caption.isEmpty()) {
        painter.setFont(fontObject()->font());
        painter.setPen(isEnabled() ? fontObject()->color() : ctl::colorFromBgr(0xA0A0A0));
        const QRect textArea(textLeft + shift, shift, width() - textLeft, height());
        // Text alone is centred; after a picture it is left-aligned.
        painter.drawText(textArea,
                         (picture.isNull() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                             Qt::TextShowMnemonic,
                         m_caption);
    }
}

} // namespace kv
