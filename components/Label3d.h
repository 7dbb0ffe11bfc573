#pragma once

#include "controls/TLabel.h"

namespace kv {

// A caption with a raised or lowered 3-D look: a white copy and a black copy of the caption, shifted by
// Offset pixels up-left and down-right (a negative Offset swaps them), under the caption itself. The
// look lives in the sign of Offset: changing LabelStyle negates it. With AsButton the label looks
// pressed while the left mouse button is held on it.
class TLabel3D : public TLabel {
    Q_OBJECT
    Q_PROPERTY(int Offset READ offset WRITE setOffset)
    Q_PROPERTY(kv::TLabel3D::TLabelStyle LabelStyle READ labelStyle WRITE setLabelStyle)
    Q_PROPERTY(bool AsButton READ asButton WRITE setAsButton)
    // Stored and loaded in this order: Offset before LabelStyle, AsButton before LabelStyle.
    Q_CLASSINFO("Published",
                "Left Top Width Height Cursor Hint Offset Align Alignment AsButton AutoSize Caption "
                "Enabled FocusControl Font LabelStyle ShowAccelChar ShowHint Visible WordWrap "
                "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp")

public:
    enum TLabelStyle { lsRaised, lsLowered };
    Q_ENUM(TLabelStyle)

    explicit TLabel3D(QWidget *parent = nullptr);

    int offset() const { return m_offset; }
    void setOffset(int offset);
    TLabelStyle labelStyle() const { return m_labelStyle; }
    void setLabelStyle(TLabelStyle style);
    bool asButton() const { return m_asButton; }
    void setAsButton(bool asButton);

protected:
    void paint(QPainter &painter) override;
    void mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y) override;
    void mouseMove(ctl::TShiftState shift, int x, int y) override;
    void mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y) override;

private:
    bool inside(int x, int y) const;

    int m_offset = 1;
    TLabelStyle m_labelStyle = lsRaised;
    bool m_asButton = false;
};

} // namespace kv
