/*
 * Checks manifest items against the places setup writes to, and tells user data apart.
 * isSetupsPlace first refuses any path not already in cleaned form, so ".." or doubled slashes
 * cannot lead a listed path elsewhere. It then applies one rule per kind, each a string comparison
 * against the help folder's name, the menu group, the drop-in folders or the base folders.
 * isUsersData looks only at the names within the path and the ending of the last one.
 */
#include "installation/InstalledPlaces.h"

#include "installation/DesktopIntegration.h"
#include "installation/InstallationSet.h"
#include "installation/MenuGroup.h"
#include "installation/TargetFolder.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kv::installedPlaces {
namespace {

// The name below folder (ending in "/") when path is exactly folder + name, without a further "/".
bool isDirectlyIn(const QString &path, const QString &folder, QString *name)
{
    // A path equal to folder names nothing inside it. "hilfe/a.html" under "hilfe/" gives "a.html"
    // and true, while "hilfe/x/a.html" gives "x/a.html" and false.
    if (!path.startsWith(folder) || path.size() == folder.size())
        return false;
    *name = path.mid(folder.size());
    return !name->contains(QLatin1Char('/'));
}

bool isProgramFile(const QString &relative)
{
    if (InstallationSet::programFiles().contains(relative))
        return true;
    QString page;
    // A help page lies directly in "hilfe/". The names "." and ".." would stand for a folder
    // rather than a page and are refused.
    return isDirectlyIn(relative, InstallationSet::helpFolderName() + QLatin1Char('/'), &page) &&
           page != QLatin1String(".") && page != QLatin1String("..");
}

bool isMenuEntry(const QString &path, const QString &groupFolder)
{
    QString name;
    // Accepts a file ending in ".desktop" directly in the group folder (but not one named just
    // ".desktop"), or exactly the group's menu file or directory entry.
    return (isDirectlyIn(path, paths::includeTrailingSeparator(groupFolder), &name) &&
            name.endsWith(QLatin1String(".desktop")) && name != QLatin1String(".desktop")) ||
           path == menuGroup::menuFile(groupFolder) || path == menuGroup::directoryFile(groupFolder);
}

bool isDesktopFolder(const QString &relative)
{
    const QStringList dropIns = desktopIntegration::dropInFolders();
    return std::any_of(dropIns.begin(), dropIns.end(), [&](const QString &dropIn) {
        // relative must be a drop-in folder or one on the way to it. "kio" matches through
        // "kio/servicemenus", but "ki" does not, because "/" is appended before the prefix test.
        return dropIn == relative || dropIn.startsWith(relative + QLatin1Char('/'));
    });
}

// A folder strictly below a base folder that is one of the folders setup fills there, or on the way
// to one.
bool isSharedFolder(const QString &path, const QString &groupFolder)
{
    const QStringList bases = baseFolders();
    // The path must lie strictly below a base folder, so a base folder itself is never accepted.
    if (!std::any_of(bases.begin(), bases.end(),
                     [&](const QString &base) { return path.startsWith(base) && path.size() > base.size(); }))
        return false;
    // cleanPath drops a trailing "/" and resolves "..", so each parent compares in the same form
    // as the cleaned item path.
    const auto folderOf = [](const QString &file) { return QFileInfo(QDir::cleanPath(file)).path(); };
    const QStringList filled{folderOf(groupFolder), folderOf(menuGroup::menuFile(groupFolder)),
                             folderOf(menuGroup::directoryFile(groupFolder)),
                             QDir::cleanPath(targetFolder::engineFolder()),
                             QDir::cleanPath(folders::configDir())};
    // Accepts the filled folder itself or any folder on the way to it, by the same "/"-bounded
    // prefix test as for drop-in folders.
    return std::any_of(filled.begin(), filled.end(), [&](const QString &folder) {
        return folder == path || folder.startsWith(path + QLatin1Char('/'));
    });
}

} // namespace

QStringList baseFolders()
{
    return {folders::xdgDataHome(), folders::xdgConfigHome()};
}

bool isSetupsPlace(const InstalledItem &item, const QString &groupFolder)
{
    // Requiring the path to equal its cleaned form rejects "a/../b", "a//b" and a trailing "/"
    // before any prefix test.
    if (item.path.isEmpty() || QDir::cleanPath(item.path) != item.path)
        return false;
    const QString dataHome = folders::xdgDataHome();
    switch (item.kind) {
    case InstalledKind::ProgramFile:
        return isProgramFile(item.path);
    case InstalledKind::ProgramFolder:
        return item.path == InstallationSet::helpFolderName();
    case InstalledKind::MenuEntry:
        return isMenuEntry(item.path, groupFolder);
    case InstalledKind::MenuFolder:
        return item.path == QDir::cleanPath(groupFolder);
    case InstalledKind::DesktopFile:
        // The rest after $XDG_DATA_HOME is the relative form that isOurPlace expects.
        return item.path.startsWith(dataHome) &&
               desktopIntegration::isOurPlace(item.path.mid(dataHome.size()));
    case InstalledKind::DesktopFolder:
        return item.path.startsWith(dataHome) && isDesktopFolder(item.path.mid(dataHome.size()));
    case InstalledKind::SharedFolder:
        return isSharedFolder(item.path, groupFolder);
    }
    return false;
}

bool isUsersData(const QString &path)
{
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A folder named Backup, in any letter case and anywhere in the path, marks the path as data.
    if (names.contains(QLatin1String("Backup"), Qt::CaseInsensitive))
        return true;
    const QString name = names.isEmpty() ? QString() : names.last();
    // Only the last name is matched, ignoring case, so "Katalog.DB" and "x.db-wal" are both kept.
    static const char *const kept[] = {".db",  ".db-wal", ".db-shm", ".db-journal", ".kv",
                                       ".tre", ".dbf",    ".log",    ".chk"};
    for (const char *ending : kept)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return name.startsWith(QLatin1String(".kv32-copy-")) || name == InstallManifest::fileName();
}

} // namespace kv::installedPlaces
