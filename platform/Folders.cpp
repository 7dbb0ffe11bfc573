/*
 * Each folder function first reads its KV32_ variable, cleaned and ending in "/", and otherwise
 * derives the folder from XDG bases, the program's location or the system temporary folder.
 * privateTempDir creates a folder named after the user id in the shared temporary folder. It
 * rejects that folder when it is a link or owned by another user and then makes a fresh one with
 * mkdtemp. That fresh folder is cached in a static under a mutex, so later calls return it.
 */
#include "platform/Folders.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace kv::folders {
namespace {

QString fromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // An empty variable counts as unset, so an empty override never replaces the default.
    return value.isEmpty() ? QString() : paths::includeTrailingSeparator(QDir::cleanPath(value));
}

QString xdgBase(const char *variable, const QString &fallbackBelowHome)
{
    QString base = qEnvironmentVariable(variable);
    // A relative value is treated as unset and replaced by the folder below home.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
    return paths::includeTrailingSeparator(QDir::cleanPath(base));
}

} // namespace

QString programDir()
{
    const QString overridden = fromEnvironment("KV32_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // Without an application object, the folder of the running executable is found through
    // /proc/self/exe.
    if (QCoreApplication::instance())
        return paths::includeTrailingSeparator(QCoreApplication::applicationDirPath());
    return paths::includeTrailingSeparator(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString configDir()
{
    const QString overridden = fromEnvironment("KV32_CONFIG_DIR");
    return overridden.isEmpty() ? xdgConfigHome() + QStringLiteral("kelvarimondex32/") : overridden;
}

QString dataDir()
{
    const QString overridden = fromEnvironment("KV32_DATA_DIR");
    return overridden.isEmpty() ? xdgDataHome() + QStringLiteral("kelvarimondex32/") : overridden;
}

QString privateTempDir()
{
    const QString overridden = fromEnvironment("KV32_TEMP_DIR");
    const QString folder = !overridden.isEmpty() ? overridden
                                                 : paths::includeTrailingSeparator(QDir::tempPath()) +
                                                       QStringLiteral("kelvarimondex32-%1/").arg(::getuid());
    static std::mutex creating;
    static QString fallback;
    const std::lock_guard lock(creating);
    // Once a fallback exists, every later call returns it for as long as it is still a folder.
    if (!fallback.isEmpty() && QFileInfo(fallback).isDir())
        return fallback;
    // The result is not checked here; the ownership test below looks at what exists afterwards.
    forceDirectories(folder);
    const QFileInfo info(folder);
    if (info.isSymLink() || info.ownerId() != ::getuid()) {
        // Somebody else holds the name in the shared temporary folder: never write into theirs.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kelvarimondex32-XXXXXX"));
        // mkdtemp replaces the XXXXXX in the buffer in place and creates the folder with mode
        // 0700.
        if (!::mkdtemp(pattern.data()))
            return folder;
        fallback = paths::includeTrailingSeparator(QFile::decodeName(pattern));
        return fallback;
    }
    // Resets the mode to owner-only on every call, also for an override folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString xdgDataHome()
{
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString xdgConfigHome()
{
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

bool forceDirectories(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(folder);
}

} // namespace kv::folders
