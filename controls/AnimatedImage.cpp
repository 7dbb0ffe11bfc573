/*
 * Shows one picture at a time, centred, from a series that a callback draws lazily and caches. The
 * timer, which ticks every 100 ms by default, advances the current frame in a loop while the
 * widget is active.
 */
#include "controls/AnimatedImage.h"

#include <QPainter>

#include <algorithm>

namespace kv {

AnimatedImage::AnimatedImage(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedImage::advance);
}

void AnimatedImage::setFrames(int count, const std::function<QPixmap(int frame)> &drawFrame)
{
    m_drawFrame = drawFrame;
    // Each slot starts as a null pixmap, so earlier cached frames are dropped; a negative count
    // gives an empty list.
    m_frames = QList<QPixmap>(std::max(count, 0));
    m_current = 0;
    updateGeometry();
    update();
}

void AnimatedImage::setInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

void AnimatedImage::setActive(bool active)
{
    // A single frame needs no timer, so the timer runs only with two or more.
    if (active && m_frames.size() > 1)
        m_timer.start();
    else
        m_timer.stop();
    // Turning it off also rewinds to the first frame.
    if (!active)
        m_current = 0;
    update();
}

QSize AnimatedImage::sizeHint() const
{
    return m_frames.isEmpty() ? QSize() : frame(0).deviceIndependentSize().toSize();
}

const QPixmap &AnimatedImage::frame(int index) const
{
    // The cache is filled on first request; a callback that returns a null pixmap is called again
    // on the next request.
    QPixmap &kept = m_frames[index];
    if (kept.isNull() && m_drawFrame)
        kept = m_drawFrame(index);
    return kept;
}

void AnimatedImage::paintEvent(QPaintEvent *)
{
    if (m_frames.isEmpty())
        return;
    const QPixmap &current = frame(m_current);
    const QSize size = current.deviceIndependentSize().toSize();
    QPainter painter(this);
    // A frame larger than the widget gets negative offsets and is clipped equally on both sides.
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                       current);
}

void AnimatedImage::advance()
{
    if (m_frames.isEmpty())
        return;
    // Wraps around: with three frames the order is 0, 1, 2, 0.
    m_current = (m_current + 1) % static_cast<int>(m_frames.size());
    update();
}

} // namespace kv
