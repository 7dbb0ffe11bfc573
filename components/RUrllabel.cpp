/*
 * A link label that paints itself in link colours, switches to ActiveColor while the mouse is over
 * it, and hands its address to the shell when clicked.
 */
#include "components/RUrllabel.h"

#include "controls/TFont.h"
#include "platform/ShellOpen.h"

#include <QEnterEvent>

namespace kv {
namespace {

// Given in BGR order; both the constructor and leaveEvent use it, so leaving restores the starting
// colour.
const quint32 linkBlue = 0xFF0000;

} // namespace

TRUrllabel::TRUrllabel(QWidget *parent) : TLabel(parent), m_activeColor(ctl::colorFromBgr(0x0000FF))
{
    TFont *font = fontObject();
    font->setColor(ctl::colorFromBgr(linkBlue));
    font->setStyle(font->style() | ctl::fsUnderline);
    setCursorKind(ctl::crUpArrow);
}

QString TRUrllabel::address() const
{
    switch (m_urlType) {
    case Http:
        return QStringLiteral("http://") + caption();
    case Mail:
        return QStringLiteral("mailto:") + caption();
    case Ftp:
        return QStringLiteral("ftp://") + caption();
    case Custom:
        break;
    }
    return m_customUrlType + caption();
}

void TRUrllabel::click()
{
    // The result is not examined: without a program for the address nothing happens.
    shell::shellOpenWithoutWaiting(address());
}

void TRUrllabel::enterEvent(QEnterEvent *event)
{
    if (m_detectMouse)
        fontObject()->setColor(m_activeColor);
    TLabel::enterEvent(event);
    if (m_onMouseEnter)
        m_onMouseEnter(this);
}

void TRUrllabel::leaveEvent(QEvent *event)
{
    // Restores linkBlue rather than the earlier font colour, so with DetectMouse on, a colour set
    // through Font is replaced after the first leave.
    if (m_detectMouse)
        fontObject()->setColor(ctl::colorFromBgr(linkBlue));
    TLabel::leaveEvent(event);
    if (m_onMouseLeave)
        m_onMouseLeave(this);
}

} // namespace kv
