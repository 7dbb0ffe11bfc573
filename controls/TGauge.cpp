/*
 * Draws a sunken-framed bar whose filled part is the share of progress in the range, with the per
 * cent centred over it. Setters store a value and schedule a repaint; the range setters re-clamp
 * progress, and only a real change of progress emits progressChanged. Arithmetic on the range runs
 * in 64 bits, so spans like INT_MIN to INT_MAX do not overflow.
 */
#include "controls/TGauge.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace kv {

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    resize(100, 100);
}

void TGauge::setKind(GaugeKind kind)
{
    m_kind = kind;
    update();
}

void TGauge::setMinValue(int value)
{
    m_min = value;
    m_max = std::max(m_max, value);
    // Re-clamps the progress into the new range; this may emit progressChanged.
    setProgress(m_progress);
    update();
}

void TGauge::setMaxValue(int value)
{
    m_max = value;
    m_min = std::min(m_min, value);
    setProgress(m_progress);
    update();
}

void TGauge::setProgress(int value)
{
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    update();
    emit progressChanged(m_progress);
}

void TGauge::addProgress(int value)
{
    // Sums in 64 bits and clamps, so adding to a value near INT_MAX cannot wrap.
    setProgress(int(std::clamp<qint64>(qint64(m_progress) + value, m_min, m_max)));
}

void TGauge::setShowText(bool show)
{
    m_showText = show;
    update();
}

void TGauge::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

void TGauge::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

int TGauge::percentDone() const
{
    const qint64 range = qint64(m_max) - m_min;
    if (range <= 0)
        return 0;
    // Progress 85 in 0 to 200 gives 85 × 100 / 200 = 42.
    return int((qint64(m_progress) - m_min) * 100 / range);
}

QString TGauge::text() const
{
    return QString::number(percentDone()) + QLatin1Char('%');
}

QSize TGauge::sizeHint() const
{
    const int height = fontMetrics().height() + 8;
    return m_kind == gkHorizontalBar ? QSize(150, height) : QSize(height, 150);
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    // Keeps two pixels for the frame on each side.
    const QRect area = rect().adjusted(2, 2, -2, -2);
    if (area.isEmpty())
        return;
    painter.fillRect(area, m_backColor);
    const qint64 range = qint64(m_max) - m_min;
    const double share = range > 0 ? double(qint64(m_progress) - m_min) / double(range) : 0.0;
    QRect filled = area;
    if (m_kind == gkHorizontalBar) {
        filled.setWidth(int(area.width() * share + 0.5));
    } else {
        const int height = int(area.height() * share + 0.5);
        // A vertical bar fills upwards from the bottom: height 50 at share 0.3 gives 15 rows, with
        // the top at bottom − 14.
        filled.setTop(area.bottom() - height + 1);
    }
    if (share > 0)
        painter.fillRect(filled, m_foreColor);
    if (!m_showText)
        return;
    // The text takes the other colour where it lies over the filled part, so it stays readable.
    painter.save();
    // First pass: the text in ForeColor everywhere except the filled part.
    painter.setClipRegion(QRegion(area).subtracted(QRegion(filled)));
    painter.setPen(m_foreColor);
    painter.drawText(area, Qt::AlignCenter, text());
    painter.restore();
    if (share > 0) {
        painter.setClipRect(filled);
        painter.setPen(m_backColor);
        painter.drawText(area, Qt::AlignCenter, text());
    }
}

} // namespace kv
