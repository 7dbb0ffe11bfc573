#pragma once

#include "controls/Control.h"

namespace kv {

// The plain caption label: text with accelerator underlines ("&" marks, "&&" is an ampersand), tabs
// expanded, optionally word-wrapped; sized to its text while AutoSize is on; transparent or filled with
// Color; disabled, it is drawn embossed in grey.
class TLabel : public Control {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(kv::ctl::TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(QWidget *FocusControl READ focusControl WRITE setFocusControl)
    Q_CLASSINFO("Published", "Left Top Width Height Align Alignment AutoSize Caption Color Cursor Enabled "
                             "FocusControl Font Hint ShowAccelChar ShowHint Transparent Visible WordWrap "
                             "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp")

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    ctl::TAlignment alignment() const { return m_alignment; }
    void setAlignment(ctl::TAlignment alignment);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    QWidget *focusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control) { m_focusControl = control; }

    void loaded() override;

protected:
    // Qt text flags for the label's alignment; wrapping and accelerators as asked.
    int textFlags(bool wrap, bool accelerators) const;
    // The label's own painting: background unless transparent, then the caption.
    virtual void paint(QPainter &painter);
    void drawCaption(QPainter &painter, const QRect &area, const QString &text, int flags,
                     const QColor &color) const;
    void paintEvent(QPaintEvent *event) override;
    void fontChanged() override;
    void adjustBounds();

private:
    QString m_caption;
    ctl::TAlignment m_alignment = ctl::taLeftJustify;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    QWidget *m_focusControl = nullptr;
};

} // namespace kv
