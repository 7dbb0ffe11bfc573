#include "cataloguer/core/HelpKey.h"

#include "cataloguer/core/HelpPage.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

namespace kv::helpKey {
namespace {

const char *const contextProperty = "helpContext";

struct ContextPage {
    int context;
    const char *page;
};

// The contexts of the menu items and windows. The file commands (10, 11, 13 to 17, 27), the tree (25),
// printing (40), the dBase export (43), help (50) and the about box (52) have no page of their own: the
// index covers them. The KV import and export (18, 26) are the page on older versions, which covers KV
// files; the scan window (22) is the page of its own help button; the user's SQL (54) is a section of the
// search page.
const ContextPage pages[] = {
    {12, "datei_html_exp.html"},  {18, "h_old_version.html"},   {20, "b_eingabe.html"},
    {21, "b_undo.html"},          {22, "b_eingabe.html"},       {23, "b_db_uebersicht.html"},
    {24, "daten_entfernen.html"}, {26, "h_old_version.html"},   {30, "s_suchen.html"},
    {31, "s_datei_suchen.html"},  {32, "s_freespace.html"},     {33, "s_bereich.html"},
    {42, "datei_ascii_exp.html"}, {53, "e_einstellungen.html"}, {54, "s_suchen.html"},
};

bool isHelpKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Takes F1 in the menus before any shortcut does: the item's own page, not the main window's.
class MenuHelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (menu == nullptr || !isHelpKey(event))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            const QAction *item = menu->activeAction();
            const int context = item != nullptr ? item->property(contextProperty).toInt() : 0;
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            OpenHelpPage(pageOf(context));
        }
        return true;
    }
};

} // namespace

QString pageOf(int context)
{
    for (const ContextPage &page : pages)
        if (page.context == context)
            return QStringLiteral("hilfe/") + QLatin1String(page.page);
    return QStringLiteral("hilfe/index.html");
}

void setHelpContext(QWidget *window, int context)
{
    window->setProperty(contextProperty, context);
    auto *key = window->findChild<QShortcut *>(QStringLiteral("helpKey"), Qt::FindDirectChildrenOnly);
    if (key == nullptr) {
        key = new QShortcut(QKeySequence(Qt::Key_F1), window);
        key->setObjectName(QStringLiteral("helpKey"));
        QObject::connect(key, &QShortcut::activated, window,
                         [window] { OpenHelpPage(pageOf(window->property(contextProperty).toInt())); });
    }
}

std::function<void()> opener(int context)
{
    return [context] { OpenHelpPage(pageOf(context)); };
}

void watchMenus(QWidget *owner)
{
    auto *filter = new MenuHelpKey(owner);
    for (QMenu *menu : owner->findChildren<QMenu *>())
        menu->installEventFilter(filter);
}

} // namespace kv::helpKey
