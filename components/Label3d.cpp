/*
 * Draws a label with a 3-D look and lets it act as a push button. paint lays a white copy and a
 * black copy of the caption under the label's own drawing. The mouse handlers switch LabelStyle,
 * which negates Offset, so the two copies trade sides.
 */
#include "components/Label3d.h"

#include "controls/TFont.h"

#include <QPainter>

namespace kv {

TLabel3D::TLabel3D(QWidget *parent) : TLabel(parent)
{
    setTransparent(true);
    TFont *font = fontObject();
    font->setName(QStringLiteral("Arial"));
    font->setSize(12);
    font->setColor(ctl::colorFromBgr(0xFF0000));
    font->setStyle(ctl::fsBold);
}

void TLabel3D::setOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void TLabel3D::setLabelStyle(TLabelStyle style)
{
    if (style == m_labelStyle)
        return;
    // Nothing here is ever designed, so the designer's step (AsButton switched off first) never applies.
    setOffset(-m_offset);
    m_labelStyle = style;
}

void TLabel3D::setAsButton(bool asButton)
{
    if (asButton == m_asButton)
        return;
    // A lowered label is raised first, so turning AsButton on starts from the unpressed look.
    if (asButton && m_labelStyle != lsRaised)
        setLabelStyle(lsRaised);
    m_asButton = asButton;
}

void TLabel3D::paint(QPainter &painter)
{
    painter.setFont(fontObject()->font());
    // Only the first 255 characters go into the two copies.
    const QString text = caption().left(255);
    // The copies always break words and always read "&" as a marker, whatever the label's own settings.
    const int flags = textFlags(true, true);
    drawCaption(painter, rect().translated(-m_offset, -m_offset), text, flags, Qt::white);
    drawCaption(painter, rect().translated(m_offset, m_offset), text, flags, Qt::black);
    // The label's own caption is painted last, on top of both copies.
    TLabel::paint(painter);
}

bool TLabel3D::inside(int x, int y) const
{
    return x >= 0 && x < width() && y >= 0 && y < height();
}

void TLabel3D::mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    if (!m_asButton) {
        TLabel::mouseDown(button, shift, x, y);
        return;
    }
    // Pressing works only with the left button on an enabled label, and only when it is not
    // already lowered.
    if (button == ctl::mbLeft && isEnabled() && m_labelStyle != lsLowered)
        setLabelStyle(lsLowered);
}

void TLabel3D::mouseMove(ctl::TShiftState shift, int x, int y)
{
    if (!m_asButton) {
        TLabel::mouseMove(shift, x, y);
        return;
    }
    // Reacts only while exactly the left button is held, with no other buttons or keys.
    if (shift != ctl::TShiftState(ctl::ssLeft))
        return;
    // Dragging off the label raises it and dragging back lowers it, like a real button.
    const TLabelStyle wanted = inside(x, y) ? lsLowered : lsRaised;
    if (wanted != m_labelStyle)
        setLabelStyle(wanted);
}

void TLabel3D::mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    if (!m_asButton) {
        TLabel::mouseUp(button, shift, x, y);
        return;
    }
    // A release outside changes nothing; the last move has already raised the label.
    if (inside(x, y))
        setLabelStyle(lsRaised);
}

} // namespace kv
