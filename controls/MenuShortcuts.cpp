#include "controls/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace kv {
namespace {

void adoptShortcuts(const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (!action->shortcuts().isEmpty())
            action->setShortcutContext(Qt::WidgetShortcut);
        if (QMenu *menu = action->menu())
            adoptShortcuts(menu->actions());
    }
}

// A hidden action reads as disabled in Qt; only one that is shown tells its own state.
bool subMenuDisabled(QMenu *menu)
{
    if (!menu->isEnabled())
        return true;
    QAction *action = menu->menuAction();
    return action->isVisible() && !action->isEnabled();
}

bool find(const QList<QAction *> &actions, const QKeySequence &key, bool underDisabled,
          MenuShortcuts::Target &target)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (action->shortcuts().contains(key)) {
            target.item = action;
            target.runs = !underDisabled;
            return true;
        }
        if (QMenu *menu = action->menu()) {
            if (find(menu->actions(), key, underDisabled || subMenuDisabled(menu), target))
                return true;
        }
    }
    return false;
}

} // namespace

MenuShortcuts::MenuShortcuts(QWidget *window, const QList<QWidget *> &menus)
    : QObject(window), m_window(window)
{
    for (QWidget *menu : menus) {
        m_menus.append(menu);
        adoptShortcuts(menu->actions());
    }
    qApp->installEventFilter(this);
}

MenuShortcuts::~MenuShortcuts()
{
    qApp->removeEventFilter(this);
}

MenuShortcuts::Target MenuShortcuts::targetFor(const QKeySequence &key) const
{
    Target target;
    for (const QPointer<QWidget> &menu : m_menus) {
        if (!menu)
            continue;
        const auto *asMenu = qobject_cast<QMenu *>(menu.data());
        if (find(menu->actions(), key, asMenu != nullptr && !asMenu->isEnabled(), target))
            break;
    }
    // A hidden item reads as disabled in Qt whatever its own state; trigger() still honours an item
    // disabled on its own, so such an item takes the key and runs nothing all the same.
    if (target.item != nullptr && target.runs && target.item->isVisible())
        target.runs = target.item->isEnabled();
    return target;
}

bool MenuShortcuts::press(const QKeySequence &key)
{
    const Target target = targetFor(key);
    if (target.item == nullptr)
        return false;
    if (target.runs)
        target.item->trigger();
    return true;
}

QKeySequence MenuShortcuts::keyOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control ||
        key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return {};
    return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || m_window == nullptr || widget->window() != m_window)
        return false;
    const QKeySequence key = keyOf(*static_cast<QKeyEvent *>(event));
    if (key.isEmpty() || targetFor(key).item == nullptr)
        return false;
    // Taking the override keeps Qt's own shortcut handling away from the key; the key press that
    // follows then runs the item.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        press(key);
    return true;
}

} // namespace kv
