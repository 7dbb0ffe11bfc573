/*
 * Lays out label panels at fixed widths from the left edge, PanelGap pixels apart. addPanel and
 * every resize re-place all panels, and the bar paints only its window colour beneath them. Panel
 * text is read and written by index into the same list that placePanels walks.
 */
#include "controls/FriendlyStatusBar.h"

#include <QLabel>
#include <QPainter>

namespace kv {
namespace {
constexpr int PanelGap = 2;
}

FriendlyStatusBar::FriendlyStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void FriendlyStatusBar::addPanel(int width, Qt::Alignment alignment)
{
    auto *label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(alignment);
    label->setIndent(2);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_panels.append(label);
    m_widths.append(width);
    // Placing the label before show() makes it appear already in its slot.
    placePanels();
    label->show();
}

QString FriendlyStatusBar::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void FriendlyStatusBar::setPanelText(int index, const QString &text)
{
    m_panels.at(index)->setText(text);
}

QSize FriendlyStatusBar::sizeHint() const
{
    // The height follows the font: a font 13 pixels high gives 21. A width of 0 leaves the width
    // to the window.
    return {0, fontMetrics().height() + 8};
}

QSize FriendlyStatusBar::minimumSizeHint() const
{
    // Returning the full hint keeps a layout from shrinking the bar below one line of text.
    return sizeHint();
}

void FriendlyStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    placePanels();
}

void FriendlyStatusBar::paintEvent(QPaintEvent *)
{
    // The panels draw themselves; the bar never shows QStatusBar's temporary messages.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

void FriendlyStatusBar::placePanels()
{
    int left = 0;
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        // Each panel starts 2 pixels down and keeps its own width; widths 100 and 50 put the
        // second panel at x 102. Panels past the bar's width are not shrunk.
        m_panels[i]->setGeometry(left, 2, m_widths[i], height() - 2);
        left += m_widths[i] + PanelGap;
    }
}

} // namespace kv
