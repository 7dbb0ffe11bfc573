#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kv {

// A picture that cycles through its frames while active; the first frame stands still otherwise. It
// paints nothing else, so the background behind it shows through. Each frame is drawn the first time it
// is needed, so a window that shows only the first one never pays for the others.
class AnimatedImage : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedImage(QWidget *parent = nullptr);

    void setFrames(int count, const std::function<QPixmap(int frame)> &drawFrame);
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int currentFrame() const { return m_current; }
    void setInterval(int milliseconds);
    void setActive(bool active);
    bool isActive() const { return m_timer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();
    const QPixmap &frame(int index) const;

    std::function<QPixmap(int)> m_drawFrame;
    mutable QList<QPixmap> m_frames; // null until drawn
    int m_current = 0;
    QTimer m_timer;
};

} // namespace kv
