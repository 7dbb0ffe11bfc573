#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace kv {

// A picture that cycles through its frames while active; the first frame stands still otherwise. It
// paints nothing else, so the background behind it shows through.
class AnimatedImage : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedImage(QWidget *parent = nullptr);

    void setFrames(const QList<QPixmap> &frames);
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

    QList<QPixmap> m_frames;
    int m_current = 0;
    QTimer m_timer;
};

} // namespace kv
