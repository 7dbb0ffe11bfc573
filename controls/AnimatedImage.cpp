#include "controls/AnimatedImage.h"

#include <QPainter>

namespace kv {

AnimatedImage::AnimatedImage(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedImage::advance);
}

void AnimatedImage::setFrames(const QList<QPixmap> &frames)
{
    m_frames = frames;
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
    if (active && m_frames.size() > 1)
        m_timer.start();
    else
        m_timer.stop();
    if (!active)
        m_current = 0;
    update();
}

QSize AnimatedImage::sizeHint() const
{
    return m_frames.isEmpty() ? QSize() : m_frames.first().deviceIndependentSize().toSize();
}

void AnimatedImage::paintEvent(QPaintEvent *)
{
    if (m_frames.isEmpty())
        return;
    const QPixmap &frame = m_frames.at(m_current);
    const QSize size = frame.deviceIndependentSize().toSize();
    QPainter painter(this);
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                       frame);
}

void AnimatedImage::advance()
{
    if (m_frames.isEmpty())
        return;
    m_current = (m_current + 1) % static_cast<int>(m_frames.size());
    update();
}

} // namespace kv
