#pragma once

#include <QColor>
#include <QWidget>

namespace kv {

// The gauge: a bar filled in ForeColor over BackColor for the share of Progress between MinValue and
// MaxValue, with the whole per cent in its middle ("42%"). Progress stays within the range; a range of
// width 0 shows 0 %.
class TGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(GaugeKind Kind READ kind WRITE setKind)
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int Progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)

public:
    enum GaugeKind { gkHorizontalBar, gkVerticalBar };
    Q_ENUM(GaugeKind)

    explicit TGauge(QWidget *parent = nullptr);

    GaugeKind kind() const { return m_kind; }
    void setKind(GaugeKind kind);
    int minValue() const { return m_min; }
    void setMinValue(int value); // a minimum above the maximum moves the maximum along
    int maxValue() const { return m_max; }
    void setMaxValue(int value); // a maximum below the minimum moves the minimum along
    int progress() const { return m_progress; }
    void setProgress(int value);
    void addProgress(int value);
    bool showText() const { return m_showText; }
    void setShowText(bool show);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    // Whole per cent done, truncated: 0 to 100.
    int percentDone() const;
    // What the middle of the bar shows.
    QString text() const;

    QSize sizeHint() const override;

signals:
    void progressChanged(int progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GaugeKind m_kind = gkHorizontalBar;
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    bool m_showText = true;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
};

} // namespace kv
