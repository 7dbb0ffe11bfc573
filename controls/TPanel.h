/*
 * Declares the panel control: properties that store caption, alignment and bevel settings, and a
 * clientArea that shrinks by the border and by each present bevel, so children laid out there
 * clear the drawn frame.
 */
#pragma once

#include "controls/Control.h"

namespace kv {

// The plain panel: filled with Color, an outer and an inner bevel, a centred caption; aligned children
// share the area inside the bevels.
class TPanel : public Control {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(kv::ctl::TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(kv::ctl::TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(kv::ctl::TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_CLASSINFO("Published",
                "Left Top Width Height Align Alignment BevelInner BevelOuter BevelWidth BorderWidth "
                "Caption Color Cursor Enabled Font Hint ShowHint Visible "
                "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnResize")

public:
    // Starts at 185 by 41 pixels with one raised outer bevel.
    explicit TPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    ctl::TAlignment alignment() const { return m_alignment; }
    void setAlignment(ctl::TAlignment alignment);
    ctl::TBevelCut bevelInner() const { return m_bevelInner; }
    void setBevelInner(ctl::TBevelCut bevel);
    ctl::TBevelCut bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(ctl::TBevelCut bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

    // The rectangle left after the border and each bevel that is not bvNone.
    QRect clientArea() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Realigns children and repaints after a bevel or border change.
    void changed();

    QString m_caption;
    ctl::TAlignment m_alignment = ctl::taCenter;
    ctl::TBevelCut m_bevelInner = ctl::bvNone;
    ctl::TBevelCut m_bevelOuter = ctl::bvRaised;
    // Kept at 1 or more by its setter; used for both bevels.
    int m_bevelWidth = 1;
    // Kept at 0 or more; the gap between the outer and the inner bevel.
    int m_borderWidth = 0;
};

} // namespace kv
