#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

class InstallManifest;
class InstallationSet;

// The desktop integration files of the installation set (DESKTOP/, see InstallationSet): file-manager
// entries and the like, which only need to lie at their place below $XDG_DATA_HOME.
namespace desktopIntegration {

// The folders below $XDG_DATA_HOME where file managers look for other programs' commands; the set's
// files go into them and nowhere else, so that uninstall knows where to look and where not.
QStringList dropInFolders();
// True when relative (below $XDG_DATA_HOME) names a file of ours in a drop-in folder: other programs
// keep theirs there too, so ours carry the product's name ("kv32" or "kelvarimondex32" in any case).
bool isOurPlace(const QString &relative);

// The contents with "@PROGRAMDIR@" replaced by programFolder (ending in "/") and "@KV32_EXEC@" by the
// installed kv32 quoted as one argument of a desktop entry's Exec line.
QByteArray substitute(const QByteArray &contents, const QString &programFolder);

// Installs DESKTOP/<relative> of the set as $XDG_DATA_HOME/<relative>, creating the folders on the way;
// the folders it creates and the file go into the manifest. A file that is not for one of our places
// is refused. Returns an empty text, or what failed.
QString install(const InstallationSet &set, const QString &relative, const QString &programFolder,
                InstallManifest &manifest);

} // namespace desktopIntegration
} // namespace kv
