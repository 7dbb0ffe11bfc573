#pragma once

#include <QString>
#include <QStringList>

// A folder of the applications folder is only a name prefix to the freedesktop menu; what makes it a
// group of its own in the application menu, as a Start-menu group was, is a menu file merged into the
// desktop's menu and a directory entry giving the group its name.
namespace kv::menuGroup {

// The product's group: <programsFolder>/Kelvarimondex32, without "/" at the end.
QString groupFolder(const QString &programsFolder);

// $XDG_CONFIG_HOME/menus/applications-merged/<group name>.menu
QString menuFile(const QString &groupFolder);
// $XDG_DATA_HOME/desktop-directories/<group name>.directory
QString directoryFile(const QString &groupFolder);

// The id the menu knows a desktop entry by: its path below the applications folder, "/" read as "-".
QString desktopFileId(const QString &programsFolder, const QString &entryFile);

// Adds the icon (a name of the desktop's icon theme) and the menu categories to a desktop entry of the
// group, replacing the file whole. Raises kv::Error naming the file that cannot be read or written.
void describeEntry(const QString &entryFile, const QString &icon, const QString &categories);

// Writes both files for groupFolder (a folder below programsFolder, named after the group) holding
// the entries (full paths of desktop entries, in menu order), creating their folders; each file is
// replaced whole. Returns the two paths. Raises kv::Error naming the file that cannot be written.
QStringList write(const QString &programsFolder, const QString &groupFolder, const QStringList &entries);

} // namespace kv::menuGroup
