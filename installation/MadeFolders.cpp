/*
 * Creates a folder with its missing parents. Each folder it creates below a base folder is
 * recorded in the manifest under the given kind. Folders created outside the base folders are not
 * recorded.
 */
#include "installation/MadeFolders.h"

#include "installation/InstalledPlaces.h"
#include "installation/SafeRemoval.h"
#include "platform/Error.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace kv::madeFolders {
namespace {

Error cannotMake(const QString &folder)
{
    return Error(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder));
}

} // namespace

void make(const QString &folder, InstalledKind kind, InstallManifest &manifest)
{
    const QString clean = QDir::cleanPath(folder);
    QString base;
    QString relative;
    if (!safeRemoval::splitBelow(installedPlaces::baseFolders(), clean, &base, &relative)) {
        if (!folders::forceDirectories(clean))
            throw cannotMake(clean);
        return;
    }
    // The base folder is created when missing but never recorded.
    if (!folders::forceDirectories(base))
        throw cannotMake(base);
    QString path = base;
    for (const QString &name : relative.split(QLatin1Char('/'))) {
        path += name;
        // Only folders that did not exist yet are recorded, so a folder that was already there is
        // never listed.
        if (!QFileInfo(path).isDir()) {
            if (!QDir().mkdir(path))
                throw cannotMake(path);
            // The folder is recorded right after it is made, so a later failure still leaves it
            // listed.
            manifest.add(kind, path);
        }
        path += QLatin1Char('/');
    }
}

} // namespace kv::madeFolders
