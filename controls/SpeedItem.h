#pragma once

#include <QToolButton>

namespace kv {

class SpeedBar;

// One button of a SpeedBar: flat, transparent until the mouse is over it, glyph above the caption. Its
// place is an absolute left position inside the bar; the top and the size are the bar's.
class SpeedItem : public QToolButton {
    Q_OBJECT
public:
    SpeedItem(SpeedBar *bar, int section, const QString &caption, const QString &hint, const QIcon &glyph,
              int left);

    int section() const { return m_section; }
    int left() const { return x(); }
    void setLeft(int left);
    // The hint shows as tool tip and, through the window's status tips, in its hint panel.
    void setHint(const QString &hint);

private:
    int m_section;
};

} // namespace kv
