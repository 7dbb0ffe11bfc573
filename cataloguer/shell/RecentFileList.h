#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;

namespace kv {

// The catalogues opened last, newest first, shown as items at the end of a menu and kept in the
// registry under RegistryKey (values "File1", "File2", ...). The list is a convenience: a registry that
// cannot be read or written leaves it empty or in memory only.
class RecentFileList : public QObject {
    Q_OBJECT
public:
    static const QString RegistryKey;

    RecentFileList(QMenu *menu, int capacity, QObject *parent = nullptr);

    int capacity() const { return m_capacity; }
    const QStringList &files() const { return m_files; }
    // Puts the file at the top (once), drops what exceeds the capacity, and stores the list.
    void add(const QString &fileName);
    void load();
    void store() const;
    // The menu items showing the list, top first.
    const QList<QAction *> &items() const { return m_items; }

signals:
    void clicked(const QString &fileName);

private:
    void rebuildItems();

    QPointer<QMenu> m_menu;
    int m_capacity;
    QStringList m_files;
    QList<QAction *> m_items;
    QAction *m_separator = nullptr;
};

} // namespace kv
