#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

class InstallManifest;
class InstallationSet;

// The desktop integration files of the installation set (DESKTOP/, see InstallationSet): file-manager
// entries and the like, which only need to lie at their place below $XDG_DATA_HOME.
namespace desktopIntegration {

// The contents with "@PROGRAMDIR@" replaced by programFolder (ending in "/") and "@KV32_EXEC@" by the
// installed kv32 quoted as one argument of a desktop entry's Exec line.
QByteArray substitute(const QByteArray &contents, const QString &programFolder);

// Installs DESKTOP/<relative> of the set as $XDG_DATA_HOME/<relative>, creating the folders on the way;
// the folders it creates and the file go into the manifest. Returns an empty text, or what failed.
QString install(const InstallationSet &set, const QString &relative, const QString &programFolder,
                InstallManifest &manifest);

} // namespace desktopIntegration
} // namespace kv
