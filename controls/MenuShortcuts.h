#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

namespace kv {

// Gives the shortcut keys pressed in a window to its menus the way the old platform did: the menus are
// asked in the order given, each searched from the top with an item before its sub-items, and the first
// item that carries the key takes it - also when the item or its menu is hidden. A disabled item, or an
// item under a disabled sub-menu, takes the key and runs nothing. (Qt skips hidden items and refuses a
// key that two visible items share.) The items keep their keys for display; their shortcut context
// becomes Qt::WidgetShortcut so that Qt itself only acts on them inside an open menu.
//
// Disable a sub-menu through QMenu::setEnabled: a hidden sub-menu's own action reads as disabled in Qt,
// so only the menu widget tells a disabled sub-menu from a hidden one.
class MenuShortcuts : public QObject {
    Q_OBJECT
public:
    // menus: QMenu or QMenuBar widgets, in the order they are asked.
    MenuShortcuts(QWidget *window, const QList<QWidget *> &menus);
    ~MenuShortcuts() override;

    struct Target {
        QAction *item = nullptr; // nullptr: no item carries the key
        bool runs = false;       // false when the item or one of its menus is disabled
    };
    Target targetFor(const QKeySequence &key) const;
    // Runs the key as if pressed in the window; true when an item took it.
    bool press(const QKeySequence &key);

    static QKeySequence keyOf(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_menus;
};

} // namespace kv
