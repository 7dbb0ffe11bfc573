/*
 * Paints the panel from the outside in: fill, outer bevel, a gap of BorderWidth, inner bevel, then
 * the caption in what remains. clientArea computes the same inset so aligned children sit inside
 * the bevels, and changes to bevels or border re-run realign before repainting.
 */
#include "controls/TPanel.h"

#include "controls/TFont.h"

#include <QPainter>

namespace kv {
namespace {

// Draws width nested rings, shrinking area by one pixel per ring; area is passed by reference so
// the caller continues from the inside edge. Raised puts the light colour top-left; any other cut
// but none reverses it.
void drawBevel(QPainter &painter, QRect &area, ctl::TBevelCut cut, int width)
{
    if (cut == ctl::bvNone)
        return;
    const QColor light = ctl::colorFromBgr(0xFFFFFF);
    const QColor dark = ctl::colorFromBgr(0xA0A0A0);
    const QColor &topLeft = cut == ctl::bvRaised ? light : dark;
    const QColor &bottomRight = cut == ctl::bvRaised ? dark : light;
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        area.adjust(1, 1, -1, -1);
    }
}

} // namespace

TPanel::TPanel(QWidget *parent) : Control(parent)
{
    resize(185, 41);
}

void TPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::setAlignment(ctl::TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TPanel::setBevelInner(ctl::TBevelCut bevel)
{
    m_bevelInner = bevel;
    changed();
}

void TPanel::setBevelOuter(ctl::TBevelCut bevel)
{
    m_bevelOuter = bevel;
    changed();
}

void TPanel::setBevelWidth(int width)
{
    m_bevelWidth = std::max(1, width);
    changed();
}

void TPanel::setBorderWidth(int width)
{
    m_borderWidth = std::max(0, width);
    changed();
}

void TPanel::changed()
{
    // Realigns first because clientArea depends on the bevels and the border.
    realign();
    update();
}

QRect TPanel::clientArea() const
{
    int inset = m_borderWidth;
    // Border 2 with both bevels at width 1 insets each side by 4.
    inset += m_bevelOuter != ctl::bvNone ? m_bevelWidth : 0;
    inset += m_bevelInner != ctl::bvNone ? m_bevelWidth : 0;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color());
    QRect area = rect();
    drawBevel(painter, area, m_bevelOuter, m_bevelWidth);
    // The border is an empty gap between the two bevels, showing only the Color fill.
    area.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    drawBevel(painter, area, m_bevelInner, m_bevelWidth);
    if (m_caption.isEmpty())
        return;
    // The mnemonic flag is on, so "&" in the caption underlines the next letter.
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    flags |= m_alignment == ctl::taCenter         ? Qt::AlignHCenter
             : m_alignment == ctl::taRightJustify ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    painter.setFont(fontObject()->font());
    painter.setPen(isEnabled() ? fontObject()->color() : ctl::colorFromBgr(0xA0A0A0));
    painter.drawText(area, flags, m_caption);
}

} // namespace kv
