#pragma once

#include <QString>

#include <functional>

class QWidget;

// F1 in place of the application help file: the help contexts that windows and menu items carry name
// the help pages that cover them.
namespace kv::helpKey {

// The page of a help context, relative to the program folder ("hilfe/b_undo.html"); the index for a
// context without a page of its own.
QString pageOf(int context);

// Gives window its help context: F1 anywhere in it opens the context's page.
void setHelpContext(QWidget *window, int context);

// What opens the page of a help context, for the windows that take F1 through their caller (file
// dialogs, the print preview).
std::function<void()> opener(int context);

// F1 on a highlighted item of a menu below owner (pop-up menus included) opens the page of the item's
// help context, or the index for an item without one; the menu closes.
void watchMenus(QWidget *owner);

} // namespace kv::helpKey
