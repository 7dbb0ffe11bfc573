/*
 * Takes an exclusive, non-blocking flock on a file named after the given name and keeps its
 * descriptor for the object's life. Closing the descriptor in the destructor releases the lock.
 * The result is Held, Taken when another descriptor holds the lock, or an error message. The lock
 * folder is the config folder when KV32_CONFIG_DIR is set, otherwise a folder for each effective
 * user id in /tmp that must pass the privacy checks in privateFolder, and the config folder when
 * it fails.
 */
#include "platform/NamedLock.h"

#include "platform/Folders.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

NamedLock::NamedLock(const QString &name)
{
    const QString folder = lockFolder();
    if (!QDir().mkpath(folder)) {
        m_errorMessage = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(folder);
        return;
    }
    const QString path = folder + lockFileName(name);
    // O_NOFOLLOW makes the open fail when a symbolic link stands at the lock file's name.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_errorMessage = QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden: %2")
                             .arg(path, systemErrorText(errno));
        return;
    }
    int result = 0;
    // Only EINTR is retried; LOCK_NB makes a held lock fail at once instead of waiting.
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    // EWOULDBLOCK means another holder has the lock; any other error becomes a message instead.
    if (error == EWOULDBLOCK) {
        m_state = State::Taken;
    } else {
        m_errorMessage = QStringLiteral("Die Sperrdatei %1 kann nicht gesperrt werden: %2")
                             .arg(path, systemErrorText(error));
    }
}

NamedLock::~NamedLock()
{
    // The file stays: removing it could let two later holders lock two different files of one name.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString NamedLock::lockFolder()
{
    // A folder of settings of its own is an installation of its own (tests, portable use).
    if (!qEnvironmentVariableIsEmpty("KV32_CONFIG_DIR"))
        return folders::configDir();
    const QString folder = privateFolder(QStringLiteral("/tmp/kelvarimondex32-%1").arg(::geteuid()));
    return folder.isEmpty() ? folders::configDir() : folder;
}

QString NamedLock::privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted here and checked below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info = {};
    // lstat does not follow a link, so a link fails S_ISDIR; the folder must also belong to the
    // effective user and give no write access to group or others.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return QDir::cleanPath(path) + QLatin1Char('/');
}

QString NamedLock::lockFileName(const QString &name)
{
    QString file;
    for (const char byte : name.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (safe)
            file += QLatin1Char(static_cast<char>(c));
        else
            file += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return file + QStringLiteral(".lock");
}

} // namespace kv
