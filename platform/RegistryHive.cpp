#include "platform/RegistryHive.h"

#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/RegistryText.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error writeError(const QString &fileName, int error)
{
    return Error(QStringLiteral("Die Registry-Datei „%1“ kann nicht geschrieben werden: %2.")
                     .arg(fileName, systemMessage(error)));
}

void writeAll(int fd, const QByteArray &data, const QString &fileName)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw writeError(fileName, errno);
        }
        done += n;
    }
}

void syncConfigFolder()
{
    const QByteArray folder = QFile::encodeName(folders::configDir());
    Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

// Writes the new contents beside the hive and renames them over it, so a reader sees either the old
// or the new file and a crash never leaves half a hive.
void replaceFile(const QString &fileName, const QByteArray &contents)
{
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".tmp";
    // Only the holder of the lock writes the temporary file, so one left by a crashed writer is stale.
    ::unlink(temporary.constData());
    Descriptor fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
        throw writeError(fileName, errno);
    try {
        struct stat existing;
        if (::stat(target.constData(), &existing) == 0)
            ::fchmod(fd.get(), existing.st_mode & 07777);
        writeAll(fd.get(), contents, fileName);
        if (::fsync(fd.get()) != 0 || fd.close() != 0)
            throw writeError(fileName, errno);
        if (::rename(temporary.constData(), target.constData()) != 0)
            throw writeError(fileName, errno);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    syncConfigFolder();
}

Error lockError(const QString &fileName, int error)
{
    return Error(QStringLiteral("Die Registry-Datei „%1“ kann nicht gesperrt werden: %2.")
                     .arg(fileName, systemMessage(error)));
}

// Takes the hive's lock file exclusively into lock. An emptied hive takes its lock file with it
// (removeEmptyHive), so a writer that opened the file before and waited for it may hold a lock on a file
// that no longer guards anything; the lock counts only when the path still names the file locked, else
// it is taken anew.
void lockHive(Descriptor &lock, const QString &fileName, const QByteArray &lockPath)
{
    for (;;) {
        lock.reset(::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.get() < 0)
            throw lockError(fileName, errno);
        while (::flock(lock.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                throw lockError(fileName, errno);
        }
        struct stat locked, named;
        if (::fstat(lock.get(), &locked) != 0)
            throw lockError(fileName, errno);
        if (::stat(lockPath.constData(), &named) == 0) {
            if (named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
                return;
        } else if (errno != ENOENT) {
            throw lockError(fileName, errno);
        }
    }
}

// A hive that holds nothing is no file: it goes, and its lock file with it, while the lock is held, so
// no writer is inside; one that waits for the lock finds the file gone and takes a new one (lockHive).
void removeEmptyHive(const QString &fileName, const QByteArray &lockPath)
{
    if (::unlink(QFile::encodeName(fileName).constData()) != 0 && errno != ENOENT)
        throw writeError(fileName, errno);
    ::unlink(lockPath.constData());
    syncConfigFolder();
}

} // namespace

RegistryHive::RegistryHive(RootKey root) : m_root(root) {}

QString RegistryHive::rootName(RootKey root)
{
    switch (root) {
    case RootKey::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

QString RegistryHive::fileName() const
{
    return folders::configDir() + rootName(m_root) + QStringLiteral(".reg");
}

namespace {

QByteArray readHiveFile(const QString &name, bool &missing)
{
    const QByteArray path = QFile::encodeName(name);
    Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    missing = false;
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        throw Error(QStringLiteral("Die Registry-Datei „%1“ kann nicht gelesen werden: %2.")
                        .arg(name, systemMessage(errno)));
    }
    QByteArray contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("Die Registry-Datei „%1“ kann nicht gelesen werden: %2.")
                            .arg(name, systemMessage(errno)));
        }
        contents.append(buffer, n);
    }
    return contents;
}

} // namespace

std::unique_ptr<RegistryNode> RegistryHive::read() const
{
    const QString name = fileName();
    bool missing = false;
    const QByteArray contents = readHiveFile(name, missing);
    if (missing)
        return std::make_unique<RegistryNode>();
    return RegistryText::parse(contents, name);
}

std::unique_ptr<RegistryNode> RegistryHive::readReadable(QStringList &problems) const
{
    const QString name = fileName();
    bool missing = false;
    const QByteArray contents = readHiveFile(name, missing);
    if (missing)
        return std::make_unique<RegistryNode>();
    return RegistryText::parseReadable(contents, name, problems);
}

bool RegistryHive::update(const std::function<bool(RegistryNode &root)> &change) const
{
    const QString name = fileName();
    if (!folders::forceDirectories(folders::configDir()))
        throw Error(QStringLiteral("Der Ordner „%1“ für die Registry kann nicht angelegt werden.")
                        .arg(folders::configDir()));
    const QByteArray lockPath = QFile::encodeName(name + QStringLiteral(".lock"));
    // Closing the descriptor at the end releases the lock.
    Descriptor lock;
    lockHive(lock, name, lockPath);
    const std::unique_ptr<RegistryNode> root = read();
    const bool changed = change(*root);
    if (root->values().empty() && root->children().empty()) {
        removeEmptyHive(name, lockPath);
        return changed;
    }
    if (!changed)
        return false;
    replaceFile(name, RegistryText::format(*root));
    return true;
}

} // namespace kv
