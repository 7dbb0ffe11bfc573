/*
 * Paints the caption and, while AutoSize is on, resizes the label to fit it. Every setter that
 * changes how much room the text needs calls adjustBounds, which waits until loading ends; loaded
 * and fontChanged run it again afterwards. The same text flags serve measuring and drawing, so the
 * measured box matches what is painted.
 */
#include "controls/TLabel.h"

#include "controls/TFont.h"

#include <QPainter>

namespace kv {

TLabel::TLabel(QWidget *parent) : Control(parent)
{
    resize(65, 17);
}

void TLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    adjustBounds();
    update();
}

void TLabel::setAlignment(ctl::TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TLabel::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    adjustBounds();
    update();
}

void TLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TLabel::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    adjustBounds();
    update();
}

void TLabel::loaded()
{
    Control::loaded();
    adjustBounds();
}

int TLabel::textFlags(bool wrap, bool accelerators) const
{
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    switch (m_alignment) {
    case ctl::taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case ctl::taCenter:
        flags |= Qt::AlignHCenter;
        break;
    case ctl::taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    }
    if (wrap)
        flags |= Qt::TextWordWrap;
    flags |= accelerators ? Qt::TextShowMnemonic : 0;
    return flags;
}

void TLabel::drawCaption(QPainter &painter, const QRect &area, const QString &text, int flags,
                         const QColor &color) const
{
    // With accelerators off, doubled ampersands make the always-on mnemonic flag print each one,
    // so "A&B" is drawn as "A&B" with no underline.
    QString shown = text;
    if (!(flags & Qt::TextShowMnemonic))
        shown.replace(QLatin1Char('&'), QStringLiteral("&&")); // QPainter always reads "&" as a marker
    painter.setPen(color);
    painter.drawText(area, flags | Qt::TextShowMnemonic, shown);
}

void TLabel::paint(QPainter &painter)
{
    if (!m_transparent)
        painter.fillRect(rect(), color());
    painter.setFont(fontObject()->font());
    const int flags = textFlags(m_wordWrap, m_showAccelChar);
    if (isEnabled()) {
        drawCaption(painter, rect(), m_caption, flags, fontObject()->color());
    } else {
        // Disabled text is drawn twice: white one pixel down and right, then grey over it, giving
        // the embossed look.
        drawCaption(painter, rect().translated(1, 1), m_caption, flags, Qt::white);
        drawCaption(painter, rect(), m_caption, flags, ctl::colorFromBgr(0xA0A0A0));
    }
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter);
}

void TLabel::fontChanged()
{
    Control::fontChanged();
    adjustBounds();
}

void TLabel::adjustBounds()
{
    if (!m_autoSize || isLoading())
        return;
    const QFontMetrics metrics(fontObject()->font());
    // Wrapping measures within the current width; otherwise a very wide box leaves every line
    // unbroken.
    const int wrapWidth = m_wordWrap ? std::max(width(), 1) : 0x7FFF;
    // An empty caption is measured as a space, so the label keeps one line's height.
    QString text = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
    if (!m_showAccelChar)
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QRect needed = metrics.boundingRect(QRect(0, 0, wrapWidth, 0x7FFF),
                                              textFlags(m_wordWrap, true) | Qt::TextShowMnemonic, text);
    // With wrapping the width stays and only the height follows the text.
    const int newWidth = m_wordWrap ? width() : needed.width();
    // Right-aligned labels grow to the left, as they keep their right edge.
    const int newLeft = m_alignment == ctl::taRightJustify ? x() + width() - newWidth : x();
    // Example: x 100, width 50 and text needing 80 give left 70, so the right edge stays at 150.
    setGeometry(newLeft, y(), newWidth, needed.height());
}

} // namespace kv
