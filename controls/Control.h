#pragma once

#include "controls/ControlTypes.h"
#include "controls/Persistent.h"
#include "controls/TFont.h"

#include <QWidget>

namespace kv {

// The common ground of our controls: position and size, alignment in the parent, enabled and visible
// flags, hint, cursor, font and colour, and the click and mouse events with the old platform's rules.
// The mouse operations are virtual so that a control can replace them (and so not fire the events);
// a click is a left press and release both inside the control, raised before mouseUp; a double click
// raises dblClick and no second click.
class Control : public QWidget, public Persistent {
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(kv::ctl::TAlign Align READ align WRITE setAlign)
    Q_PROPERTY(bool Enabled READ enabledFlag WRITE setEnabledFlag)
    Q_PROPERTY(bool Visible READ visibleFlag WRITE setVisibleFlag)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(bool ParentShowHint READ parentShowHint WRITE setParentShowHint)
    Q_PROPERTY(bool ShowHint READ showHint WRITE setShowHint)
    Q_PROPERTY(kv::ctl::TCursor Cursor READ cursorKind WRITE setCursorKind)
    Q_PROPERTY(kv::TFont *Font READ fontObject)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(kv::NotifyEvent OnClick READ onClick WRITE setOnClick)
    Q_PROPERTY(kv::NotifyEvent OnDblClick READ onDblClick WRITE setOnDblClick)
    Q_PROPERTY(kv::MouseEvent OnMouseDown READ onMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(kv::MouseMoveEvent OnMouseMove READ onMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(kv::MouseEvent OnMouseUp READ onMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(kv::NotifyEvent OnResize READ onResize WRITE setOnResize)
    Q_CLASSINFO("Published",
                "Left Top Width Height Align Color Cursor Enabled Font Hint ParentShowHint ShowHint "
                "Visible "
                "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnResize")

public:
    explicit Control(QWidget *parent = nullptr);
    ~Control() override;

    int left() const { return x(); }
    void setLeft(int left);
    int top() const { return y(); }
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    ctl::TAlign align() const { return m_align; }
    void setAlign(ctl::TAlign align);

    bool enabledFlag() const { return isEnabled(); }
    virtual void setEnabledFlag(bool enabled);
    // The flag, not whether the control is on screen now.
    bool visibleFlag() const { return m_visible; }
    void setVisibleFlag(bool visible);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    // Whether the hint shows: the control's own flag, or while ParentShowHint is on (the default) that of
    // its parent: a parent control's ShowHint, or a form's "ShowHint" property (off when it has none).
    // Setting ShowHint turns ParentShowHint off, as setting ParentShowHint takes the parent's again.
    bool showHint() const;
    void setShowHint(bool show);
    bool parentShowHint() const { return m_parentShowHint; }
    void setParentShowHint(bool fromParent);
    ctl::TCursor cursorKind() const { return m_cursor; }
    void setCursorKind(ctl::TCursor cursor);
    TFont *fontObject() const { return m_font; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    NotifyEvent onClick() const { return m_onClick; }
    void setOnClick(const NotifyEvent &handler) { m_onClick = handler; }
    NotifyEvent onDblClick() const { return m_onDblClick; }
    void setOnDblClick(const NotifyEvent &handler) { m_onDblClick = handler; }
    MouseEvent onMouseDown() const { return m_onMouseDown; }
    void setOnMouseDown(const MouseEvent &handler) { m_onMouseDown = handler; }
    MouseMoveEvent onMouseMove() const { return m_onMouseMove; }
    void setOnMouseMove(const MouseMoveEvent &handler) { m_onMouseMove = handler; }
    MouseEvent onMouseUp() const { return m_onMouseUp; }
    void setOnMouseUp(const MouseEvent &handler) { m_onMouseUp = handler; }
    NotifyEvent onResize() const { return m_onResize; }
    void setOnResize(const NotifyEvent &handler) { m_onResize = handler; }

    // Accepts "IsControl", which designed forms carry, and drops it.
    void defineProperties(Filer &filer) override;

    // The area the aligned children share.
    virtual QRect clientArea() const { return rect(); }
    // Lays out the children whose Align is set.
    void realign();

    virtual void click();
    virtual void dblClick();

protected:
    virtual void mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y);
    virtual void mouseMove(ctl::TShiftState shift, int x, int y);
    virtual void mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y);
    virtual void fontChanged();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();

    ctl::TAlign m_align = ctl::alNone;
    bool m_visible = true;
    QString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    ctl::TCursor m_cursor = ctl::crDefault;
    TFont *m_font;
    QColor m_color;
    bool m_clicked = false;
    NotifyEvent m_onClick;
    NotifyEvent m_onDblClick;
    MouseEvent m_onMouseDown;
    MouseMoveEvent m_onMouseMove;
    MouseEvent m_onMouseUp;
    NotifyEvent m_onResize;
};

} // namespace kv
