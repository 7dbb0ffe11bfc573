#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>

namespace kv {

class SpeedItem;

// A tool bar area whose buttons sit at absolute positions, grouped into named sections, over an
// optional tiled wallpaper. The owner places and shows the buttons itself; the bar does no layout.
class SpeedBar : public QWidget {
    Q_OBJECT
public:
    SpeedBar(const QStringList &sections, QSize btnSize, int btnOffsetHorz, int btnOffsetVert,
             QWidget *parent = nullptr);

    const QStringList &sections() const { return m_sections; }
    QSize btnSize() const { return m_btnSize; }
    int btnOffsetHorz() const { return m_btnOffsetHorz; }
    int btnOffsetVert() const { return m_btnOffsetVert; }

    SpeedItem *addItem(const QString &name, int section, const QString &caption, const QString &hint,
                       const QIcon &glyph, int left);
    const QList<SpeedItem *> &items() const { return m_items; }
    QList<SpeedItem *> sectionItems(int section) const;

    // A null pixmap removes the wallpaper; the bar then shows the window colour.
    void setWallpaper(const QPixmap &tile);
    const QPixmap &wallpaper() const { return m_wallpaper; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // One caption font for all buttons, narrowed and if need be shrunk until every caption fits its
    // button (Qt would elide the rest).
    void fitCaptions();

    QStringList m_sections;
    QSize m_btnSize;
    int m_btnOffsetHorz;
    int m_btnOffsetVert;
    QList<SpeedItem *> m_items;
    QPixmap m_wallpaper;
    bool m_captionsFitted = true;
};

} // namespace kv
