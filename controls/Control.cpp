/*
 * Controls lay out their own aligned children whenever they resize; a parent that is not a Control
 * gets one AlignWatcher event filter that does the same. Qt mouse events are turned into
 * mouseDown, mouseMove and mouseUp with a shift state. A click is made from a left press and
 * release inside the control. The tooltip follows showHint and is recomputed when the hint, either
 * flag or the parent changes.
 */
#include "controls/Control.h"

#include "controls/TFont.h"

#include <QEvent>
#include <QMouseEvent>

namespace kv {
namespace {

// Realigns the aligned children of a widget that is not one of our controls (a form) when it resizes.
class AlignWatcher : public QObject {
public:
    explicit AlignWatcher(QWidget *parent) : QObject(parent) { setObjectName(QStringLiteral("_kv_align")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the watched widget still handle the resize or layout request
        // itself.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            layoutChildren(static_cast<QWidget *>(watched), static_cast<QWidget *>(watched)->rect());
        return false;
    }

    // Children are placed in passes in this order: top, bottom, left, right, then client; within a
    // pass they follow child order. Each placed child cuts a strip off the remaining area.
    // Example: for area 0,0 100×80 and a top child 20 high, the child gets 0,0 100×20 and the area
    // shrinks to y 20..79, so a client child then gets 0,20 100×60.
    static void layoutChildren(QWidget *parent, QRect area)
    {
        const ctl::TAlign order[] = {ctl::alTop, ctl::alBottom, ctl::alLeft, ctl::alRight, ctl::alClient};
        const QObjectList children = parent->children();
        for (ctl::TAlign align : order) {
            for (QObject *object : children) {
                auto *child = qobject_cast<Control *>(object);
                // Children with alNone, or with their Visible flag off, keep their geometry and
                // take no space.
                if (!child || child->align() != align || !child->visibleFlag())
                    continue;
                QRect place;
                switch (align) {
                case ctl::alTop:
                    place = QRect(area.left(), area.top(), area.width(), child->height());
                    area.setTop(area.top() + child->height());
                    break;
                case ctl::alBottom:
                    // QRect::bottom() is top+height-1, so the +1 puts the child's last row on the
                    // area's last row.
                    place = QRect(area.left(), area.bottom() + 1 - child->height(), area.width(),
                                  child->height());
                    area.setBottom(area.bottom() - child->height());
                    break;
                case ctl::alLeft:
                    place = QRect(area.left(), area.top(), child->width(), area.height());
                    area.setLeft(area.left() + child->width());
                    break;
                case ctl::alRight:
                    place =
                        QRect(area.right() + 1 - child->width(), area.top(), child->width(), area.height());
                    area.setRight(area.right() - child->width());
                    break;
                default:
                    // alClient takes what remains without shrinking it, so several client children
                    // get the same rectangle.
                    place = area;
                    break;
                }
                child->setGeometry(place);
            }
        }
    }
};

ctl::TMouseButton buttonOf(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return ctl::mbRight;
    if (button == Qt::MiddleButton)
        return ctl::mbMiddle;
    return ctl::mbLeft;
}

} // namespace

Control::Control(QWidget *parent)
    : QWidget(parent), m_font(new TFont(this)), m_color(ctl::colorFromBgr(0xF0F0F0))
{
    // The font starts from the TFont, and later changes arrive through fontChanged.
    setFont(m_font->font());
    connect(m_font, &TFont::changed, this, &Control::fontChanged);
}

Control::~Control() = default;

void Control::setLeft(int left)
{
    move(left, y());
}

void Control::setTop(int top)
{
    move(x(), top);
}

void Control::setWidth(int width)
{
    // Negative sizes are clamped to 0.
    resize(std::max(0, width), height());
}

void Control::setHeight(int height)
{
    resize(width(), std::max(0, height));
}

void Control::setAlign(ctl::TAlign align)
{
    if (align == m_align)
        return;
    m_align = align;
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A Control parent lays out inside its own clientArea and needs no watcher.
    if (auto *control = qobject_cast<Control *>(parent)) {
        control->realign();
        return;
    }
    // The object name lets this lookup find an existing watcher, so each parent gets only one
    // filter. The watcher is the parent's child and is deleted with it.
    if (!parent->findChild<AlignWatcher *>(QStringLiteral("_kv_align"), Qt::FindDirectChildrenOnly))
        parent->installEventFilter(new AlignWatcher(parent));
    // Lays the children out at once, since no resize may follow a change of Align.
    AlignWatcher::layoutChildren(parent, parent->rect());
}

void Control::realign()
{
    AlignWatcher::layoutChildren(this, clientArea());
}

void Control::setEnabledFlag(bool enabled)
{
    setEnabled(enabled);
}

void Control::setVisibleFlag(bool visible)
{
    m_visible = visible;
    // A control without a parent is no window of its own until someone shows it.
    if (parentWidget() || !visible)
        setVisible(visible);
    // The parent realigns, because a hidden aligned child gives up its space and a shown one takes
    // space back.
    if (auto *control = qobject_cast<Control *>(parentWidget()))
        control->realign();
}

void Control::setHint(const QString &hint)
{
    m_hint = hint;
    updateToolTip();
}

bool Control::showHint() const
{
    if (!m_parentShowHint)
        return m_showHint;
    // The first Control up the chain decides, through its own rule. Before that, a widget with a
    // ShowHint property decides. The walk stops at the window, and false is the answer when
    // nothing decides.
    for (const QWidget *parent = parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (const auto *control = qobject_cast<const Control *>(parent))
            return control->showHint();
        const QVariant formFlag = parent->property("ShowHint");
        if (formFlag.isValid())
            return formFlag.toBool();
        if (parent->isWindow())
            break;
    }
    return false;
}

void Control::setShowHint(bool show)
{
    m_showHint = show;
    m_parentShowHint = false;
    updateToolTip();
}

void Control::setParentShowHint(bool fromParent)
{
    m_parentShowHint = fromParent;
    updateToolTip();
}

void Control::updateToolTip()
{
    // An empty tooltip keeps Qt from showing any hint while hints are off.
    setToolTip(showHint() ? m_hint : QString());
}

void Control::setCursorKind(ctl::TCursor cursor)
{
    m_cursor = cursor;
    // Unsetting lets the control take its parent's cursor instead of forcing an arrow.
    if (cursor == ctl::crDefault)
        unsetCursor();
    else
        setCursor(ctl::cursorShape(cursor));
}

void Control::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Control::defineProperties(Filer &filer)
{
    Persistent::defineProperties(filer);
    filer.defineProperty(
        QStringLiteral("IsControl"), [](const FormValue &) {}, false);
}

void Control::click()
{
    if (m_onClick)
        m_onClick(this);
}

void Control::dblClick()
{
    if (m_onDblClick)
        m_onDblClick(this);
}

void Control::mouseDown(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    if (m_onMouseDown)
        m_onMouseDown(this, button, shift, x, y);
}

void Control::mouseMove(ctl::TShiftState shift, int x, int y)
{
    if (m_onMouseMove)
        m_onMouseMove(this, shift, x, y);
}

void Control::mouseUp(ctl::TMouseButton button, ctl::TShiftState shift, int x, int y)
{
    if (m_onMouseUp)
        m_onMouseUp(this, button, shift, x, y);
}

void Control::fontChanged()
{
    setFont(m_font->font());
    update();
}

void Control::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a click, and only its release inside the control completes it.
    if (event->button() == Qt::LeftButton)
        m_clicked = true;
    const QPoint at = event->position().toPoint();
    mouseDown(buttonOf(event->button()), ctl::shiftState(event->modifiers(), event->buttons()), at.x(),
              at.y());
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    mouseMove(ctl::shiftState(event->modifiers(), event->buttons()), at.x(), at.y());
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A release outside the rectangle disarms without a click, and the click is raised before
    // mouseUp.
    if (event->button() == Qt::LeftButton && m_clicked) {
        m_clicked = false;
        if (rect().contains(at))
            click();
    }
    mouseUp(buttonOf(event->button()), ctl::shiftState(event->modifiers(), event->buttons()), at.x(), at.y());
}

void Control::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Disarming here stops the release after a double click from raising a second click; the press
    // itself is reported with ssDouble added.
    m_clicked = false;
    if (event->button() == Qt::LeftButton)
        dblClick();
    const QPoint at = event->position().toPoint();
    mouseDown(buttonOf(event->button()),
              ctl::shiftState(event->modifiers(), event->buttons()) | ctl::ssDouble, at.x(), at.y());
}

void Control::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Children are realigned before OnResize, so the handler sees the final layout.
    realign();
    if (m_onResize)
        m_onResize(this);
}

void Control::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A control placed into another parent takes that parent's ShowHint.
    if (event->type() == QEvent::ParentChange && m_parentShowHint)
        updateToolTip();
}

} // namespace kv
