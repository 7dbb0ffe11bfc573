/*
 * Makes a flat tool button with a 24-pixel icon above the caption and no keyboard focus. It is
 * placed at the given left edge, with the bar's button top and size, and setLeft moves it only
 * sideways.
 */
#include "controls/SpeedItem.h"

#include "controls/SpeedBar.h"

namespace kv {

SpeedItem::SpeedItem(SpeedBar *bar, int section, const QString &caption, const QString &hint,
                     const QIcon &glyph, int left)
    : QToolButton(bar), m_section(section)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);
    setText(caption);
    setIcon(glyph);
    setIconSize(QSize(24, 24));
    setHint(hint);
    setGeometry(left, bar->btnOffsetVert(), bar->btnSize().width(), bar->btnSize().height());
}

void SpeedItem::setLeft(int left)
{
    move(left, y());
}

void SpeedItem::setHint(const QString &hint)
{
    setToolTip(hint);
    // The status tip is what lets the window show the hint while the mouse is over the button.
    setStatusTip(hint);
}

} // namespace kv
