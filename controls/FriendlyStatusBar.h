#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace kv {

// A status bar of fixed-width panels side by side from the left, as the old platform drew them. Panels
// that do not fit are cut off at the right edge instead of widening the window. Other controls may be
// laid over a panel by making them children of panel(i).
class FriendlyStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit FriendlyStatusBar(QWidget *parent = nullptr);

    void addPanel(int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QLabel *panel(int index) const { return m_panels.at(index); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placePanels();

    QList<QLabel *> m_panels;
    QList<int> m_widths;
};

} // namespace kv
