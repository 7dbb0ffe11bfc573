/*
 * Names setup's default folder and the engine folder, expands a leading tilde, and checks a target
 * folder. prepare creates a missing folder, then tells four cases apart: ready, not created, no
 * right to create, or not the user's. It uses POSIX stat and access checks with the effective
 * user.
 */
#include "installation/TargetFolder.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::targetFolder {

QString defaultFolder()
{
    return QDir::homePath() + QStringLiteral("/Kelvarimondex32/");
}

QString engineFolder()
{
    return folders::xdgDataHome() + QStringLiteral("Borland/Common Files/BDE/");
}

QString expand(const QString &text)
{
    // "~" alone becomes the home folder with a trailing "/"; "~/bin" becomes home plus "/bin";
    // "~other" is left as written.
    if (text == QLatin1String("~"))
        return QDir::homePath() + QLatin1Char('/');
    if (text.startsWith(QLatin1String("~/")))
        return QDir::homePath() + text.mid(1);
    return text;
}

namespace {

bool writable(const QByteArray &path)
{
    // AT_EACCESS tests with the effective ids. Search right (X_OK) is needed beside write right to
    // create entries inside the folder.
    return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The nearest folder on the way to folder that exists.
QString nearestExisting(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    // Climbs one parent at a time and stops at "/" even if nothing exists, so the loop always
    // ends.
    while (!QFileInfo::exists(path) && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return path;
}

} // namespace

Check prepare(const QString &folder, QString *blocking)
{
    // The nearest existing folder is inspected only when creation fails, to tell missing rights
    // from other causes.
    if (!QFileInfo(folder).isDir() && !folders::forceDirectories(folder)) {
        const QString existing = nearestExisting(folder);
        if (QFileInfo(existing).isDir() && !writable(QFile::encodeName(existing))) {
            if (blocking)
                *blocking = existing.endsWith(QLatin1Char('/')) ? existing : existing + QLatin1Char('/');
            return Check::NoRightsToCreate;
        }
        return Check::NotCreated;
    }
    const QByteArray path = QFile::encodeName(folder);
    struct stat status = {};
    // stat follows links, so a link to a folder counts as that folder.
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Check::NotCreated;
    // Ownership is compared with the effective user id; a folder owned by someone else is refused
    // even when it is writable.
    if (status.st_uid != ::geteuid() || !writable(path))
        return Check::NotOwn;
    return Check::Ready;
}

} // namespace kv::targetFolder
