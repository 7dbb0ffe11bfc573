/*
 * Checks how kv::RecentFileList keeps recently opened files for a QMenu: newest first, each path
 * once, capped at the capacity given to it. Its entries go after a separator at the end of the
 * menu, and clicking one emits clicked with the stored path. The list is found under RegistryKey
 * as File1, File2… once the writing list is gone, and load() restores it in another menu. A
 * registry hive that cannot be read leaves the list working in memory only.
 */
#include "cataloguer/shell/RecentFileList.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecentFiles : public kv::test::IsolatedTest {
protected:
    QMenu menu;
    // The menu already holds one action, so the tests can check that the list adds its items after
    // it and leaves it first.
    QAction *last = menu.addAction(QStringLiteral("&Beenden..."));
};

TEST_F(RecentFiles, NewestFirstOnceEachAtMostFive)
{
    kv::RecentFileList list(&menu, 5);
    for (const char *file : {"/m/a.db", "/m/b.db", "/m/c.db", "/m/d.db", "/m/e.db", "/m/f.db"})
        list.add(QString::fromLatin1(file));
    // Six adds with capacity 5: a.db, the oldest, is dropped and the rest come back in reverse
    // order of adding.
    EXPECT_EQ(list.files(), QStringList({"/m/f.db", "/m/e.db", "/m/d.db", "/m/c.db", "/m/b.db"}));
    // Adding a path already listed moves it to the front without a second copy, so the count stays
    // at 5.
    list.add(QStringLiteral("/m/c.db"));
    EXPECT_EQ(list.files(), QStringList({"/m/c.db", "/m/f.db", "/m/e.db", "/m/d.db", "/m/b.db"}));
    // Names that differ in case are different files here.
    list.add(QStringLiteral("/m/C.db"));
    EXPECT_EQ(list.files().first(), QStringLiteral("/m/C.db"));
    EXPECT_EQ(list.files().size(), 5);
}

TEST_F(RecentFiles, ShownAtTheEndOfTheMenuWithoutAccelerators)
{
    kv::RecentFileList list(&menu, 5);
    EXPECT_EQ(menu.actions().size(), 1) << "no separator for an empty list";
    list.add(QStringLiteral("/m/Tom & Jerry.db"));
    list.add(QStringLiteral("/m/neu.db"));
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], last);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("/m/neu.db"));
    // The "&" is doubled so the menu shows it as a character rather than an accelerator, while
    // clicked still carries the single "&".
    EXPECT_EQ(actions[3]->text(), QStringLiteral("/m/Tom && Jerry.db"));
    EXPECT_EQ(list.items(), actions.mid(2));

    QSignalSpy clicked(&list, &kv::RecentFileList::clicked);
    actions[3]->trigger();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("/m/Tom & Jerry.db"));
}

TEST_F(RecentFiles, KeptInTheRegistry)
{
    {
        kv::RecentFileList list(&menu, 5);
        list.add(QStringLiteral("/m/a.db"));
        list.add(QStringLiteral("/m/b.db"));
    }
    kv::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(kv::RecentFileList::RegistryKey));
    // File1 holds the newest path, so b.db, added last, comes before a.db.
    EXPECT_EQ(registry.readString(QStringLiteral("File1")), QStringLiteral("/m/b.db"));
    EXPECT_EQ(registry.readString(QStringLiteral("File2")), QStringLiteral("/m/a.db"));

    QMenu other;
    kv::RecentFileList again(&other, 5);
    again.load();
    EXPECT_EQ(again.files(), QStringList({"/m/b.db", "/m/a.db"}));
    EXPECT_EQ(again.items().size(), 2);
}

// The main window shows the stored list at the end of "&Datei".
TEST_F(RecentFiles, MainWindowShowsTheStoredList)
{
    {
        kv::RecentFileList list(&menu, 5);
        list.add(QStringLiteral("/m/alt.db"));
    }
    TKelvarimondex32Main window;
    EXPECT_EQ(window.MRUManager1->capacity(), 5);
    EXPECT_EQ(window.MRUManager1->files(), QStringList{QStringLiteral("/m/alt.db")});
    EXPECT_EQ(window.DateiMenu->actions().last()->text(), QStringLiteral("/m/alt.db"));
}

TEST_F(RecentFiles, DamagedRegistryLeavesTheListInMemory)
{
    // Overwriting the current user's hive file with text that is no hive makes reading the
    // registry fail.
    QFile hive(kv::RegistryHive(kv::RootKey::CurrentUser).fileName());
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write("this is no hive\n");
    hive.close();

    kv::RecentFileList list(&menu, 5);
    list.load();
    EXPECT_TRUE(list.files().isEmpty());
    list.add(QStringLiteral("/m/a.db"));
    EXPECT_EQ(list.files(), QStringList{QStringLiteral("/m/a.db")});
    EXPECT_EQ(list.items().size(), 1);
}

} // namespace
