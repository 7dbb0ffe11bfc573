/*
 * Keeps the files opened last, newest first and up to a capacity, shows them as actions after a
 * separator at the end of a menu, and mirrors them to the registry values File1, File2 and so on.
 * add moves a name to the front, trims the list, rebuilds the menu items and stores; load reads
 * the values back in index order. When registry access fails, the list is kept in memory, or left
 * empty on load.
 */
#include "cataloguer/shell/RecentFileList.h"

#include "platform/Error.h"
#include "platform/Product.h"
#include "platform/Registry.h"

#include <QAction>
#include <QMenu>

namespace kv {

const QString RecentFileList::RegistryKey = product::registryKey() + QStringLiteral("\\RecentFiles");

namespace {
QString valueName(int index)
{
    // Turns the zero-based index into a one-based name: index 0 gives File1.
    return QStringLiteral("File%1").arg(index + 1);
}
} // namespace

RecentFileList::RecentFileList(QMenu *menu, int capacity, QObject *parent)
    : QObject(parent), m_menu(menu), m_capacity(capacity)
{
}

void RecentFileList::add(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // Removing first keeps each name once: adding B to [A, B, C] gives [B, A, C].
    m_files.removeAll(fileName);
    m_files.prepend(fileName);
    while (m_files.size() > m_capacity)
        m_files.removeLast();
    rebuildItems();
    store();
}

void RecentFileList::load()
{
    m_files.clear();
    try {
        Registry registry;
        if (registry.openKeyReadOnly(RegistryKey)) {
            // A missing or non-string value is skipped, not taken as the end: with File2 absent,
            // File3 is still read. Empty names and duplicates are dropped.
            for (int i = 0; i < m_capacity; ++i) {
                if (registry.dataType(valueName(i)) != RegistryType::String)
                    continue;
                const QString file = registry.readString(valueName(i));
                if (!file.isEmpty() && !m_files.contains(file))
                    m_files.append(file);
            }
        }
    } catch (const Error &) {
        m_files.clear();
    }
    rebuildItems();
}

void RecentFileList::store() const
{
    try {
        Registry registry;
        if (!registry.openKey(RegistryKey, true))
            return;
        // Values beyond the list, up to the capacity, are deleted, so a shorter list leaves no old
        // entries behind.
        for (int i = 0; i < m_capacity; ++i) {
            if (i < m_files.size())
                registry.writeString(valueName(i), m_files.at(i));
            else if (registry.valueExists(valueName(i)))
                registry.deleteValue(valueName(i));
        }
    } catch (const Error &) {
        // Kept in memory for this run.
    }
}

void RecentFileList::rebuildItems()
{
    if (!m_menu)
        return;
    // The old items and separator are deleted before new ones are added, so the menu never holds
    // two sets.
    for (QAction *item : m_items)
        delete item;
    m_items.clear();
    delete m_separator;
    m_separator = nullptr;
    if (m_files.isEmpty())
        return;
    m_separator = m_menu->addSeparator();
    for (const QString &file : m_files) {
        // Shown as it is: no accelerator character, so an "&" in a path stays an "&".
        QString caption = file;
        // replace works on the copy, so file stays unescaped for the item's data and the clicked
        // signal.
        QAction *item = m_menu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(file);
        connect(item, &QAction::triggered, this, [this, file] { emit clicked(file); });
        m_items.append(item);
    }
}

} // namespace kv
