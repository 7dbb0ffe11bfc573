/*
 * Fills every shell-folder field once, at construction. The values come from Qt's standard
 * locations and the XDG data and config homes, each without its trailing separator.
 */
#include "installation/WindowsInfo.h"

#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QStandardPaths>

TWindowsInfo *WindowsInfo = nullptr;

namespace {

QString folder(const QString &path)
{
    // An empty location stays empty instead of being trimmed, so a desktop without that folder
    // leaves its field empty.
    return path.isEmpty() ? path : kv::paths::excludeTrailingSeparator(path);
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    return folder(QStandardPaths::writableLocation(location));
}

} // namespace

TWindowsInfo::TWindowsInfo()
{
    // Favorites, NetHood, Recent and SendTo have no folder on this desktop and stay empty.
    Desktop = userFolder(QStandardPaths::DesktopLocation);
    Fonts = folder(kv::folders::xdgDataHome() + QStringLiteral("fonts"));
    Personal = userFolder(QStandardPaths::DocumentsLocation);
    Programs = folder(kv::folders::xdgDataHome() + QStringLiteral("applications"));
    // The start menu and the program group are the same applications folder here.
    StartMenu = Programs;
    Startup = folder(kv::folders::xdgConfigHome() + QStringLiteral("autostart"));
    Templates = userFolder(QStandardPaths::TemplatesLocation);
}
