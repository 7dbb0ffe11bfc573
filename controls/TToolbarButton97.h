#pragma once

#include "controls/Control.h"

#include <QPixmap>

namespace kv {

// The flat tool-bar button: no frame until the mouse is over it, sunken while pressed or down. Glyph is
// a strip of NumGlyphs equal pictures: up, disabled, pressed, down; a missing disabled picture is made
// grey from the first, a missing pressed or down picture is the first. The colour of the strip's
// bottom-left pixel is transparent. With a GroupIndex the button toggles: clicking it sets it down and
// raises the others of its group under the same parent; a down button comes up again only where
// AllowAllUp allows it.
class TToolbarButton97 : public Control {
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ allowAllUp WRITE setAllowAllUp)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Down READ down WRITE setDown)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int GroupIndex READ groupIndex WRITE setGroupIndex)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_CLASSINFO("Published",
                "Left Top Width Height AllowAllUp Caption Down Enabled Glyph GroupIndex Hint "
                "NumGlyphs ShowHint Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp")

public:
    enum GlyphState { GlyphUp, GlyphDisabled, GlyphPressed, GlyphDown };

    explicit TToolbarButton97(QWidget *parent = nullptr);

    bool allowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool allow);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool down() const { return m_down; }
    void setDown(bool down);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &glyph);
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count);

    // The picture drawn in that state, transparent colour applied.
    QPixmap glyphFor(GlyphState state) const;
    bool isPressed() const { return m_pressed && m_inside; }
    bool isHot() const { return m_hot; }

    void click() override;

protected:
    void mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y) override;
    void mouseMove(ctl::TShiftState shift, int x, int y) override;
    void mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void raiseGroupMates();

    bool m_allowAllUp = false;
    QString m_caption;
    bool m_down = false;
    QPixmap m_glyph;
    int m_groupIndex = 0;
    int m_numGlyphs = 1;
    bool m_pressed = false;
    bool m_inside = false;
    bool m_hot = false;
};

} // namespace kv
