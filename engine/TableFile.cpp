#include "engine/TableFile.h"

#include "engine/EngineError.h"
#include "platform/StoredFileName.h"
#include "platform/SystemErrorText.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kv::tableFiles {

namespace {

const char *const companionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int longestSuffix = 8; // "-journal"
const QByteArray copyPrefix = QByteArrayLiteral(".kv32-copy-");

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

long nameLimit(const QByteArray &folder)
{
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

void removeWithCompanions(const QByteArray &path)
{
    for (const char *suffix : companionSuffixes)
        ::unlink((path + suffix).constData());
}

bool hasCompanions(const QByteArray &path)
{
    struct stat info;
    for (const char *suffix : companionSuffixes) {
        if (::lstat((path + suffix).constData(), &info) == 0)
            return true;
    }
    return false;
}

// The short second name of a long-named file: fixed by its device and inode, so every process that
// opens the file through it finds the same companion files.
QByteArray shortNameFor(const QByteArray &path, const struct stat &info)
{
    const QByteArray folder = folderOf(path);
    return (folder == "/" ? QByteArray() : folder) + "/.kv32-" +
           QByteArray::number(quint64(info.st_dev), 16) + '-' + QByteArray::number(quint64(info.st_ino), 16) +
           ".db";
}

bool needsShortName(const QByteArray &path)
{
    return baseOf(path).size() + longestSuffix > nameLimit(folderOf(path));
}

// Removes the short name a file (known by info) has or had, with the companions made under it.
void removeShortName(const QByteArray &path, const struct stat &info)
{
    const QByteArray shortName = shortNameFor(path, info);
    ::unlink(shortName.constData());
    removeWithCompanions(shortName);
}

// The byte whose lock stands for a table's use; SQLite locks bytes from 0x40000000 on for 512 bytes.
constexpr off_t useByte = 0x7FFF0000;

// Who in this process uses a file (by device and inode): SQLite connections and tables.
struct FileUsers {
    int fd = -1; // the one descriptor for the use lock
    int connections = 0;
    int shared = 0;
    bool exclusive = false;
    short locked = F_UNLCK;
};
using FileKey = std::pair<quint64, quint64>;

QMutex &usersMutex()
{
    static QMutex mutex;
    return mutex;
}

std::map<FileKey, FileUsers> &users()
{
    static std::map<FileKey, FileUsers> map;
    return map;
}

// Forgets a file nobody in the process uses any more; only then is its descriptor closed.
void forgetIfUnused(const FileKey &key)
{
    const auto it = users().find(key);
    if (it == users().end())
        return;
    const FileUsers &u = it->second;
    if (u.connections > 0 || u.shared > 0 || u.exclusive)
        return;
    if (u.fd >= 0)
        ::close(u.fd);
    users().erase(it);
}

void openUseDescriptor(FileUsers &u, const QByteArray &name)
{
    if (u.fd >= 0)
        return;
    u.fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (u.fd < 0)
        u.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

// The lock of the use byte, of a type (F_RDLCK, F_WRLCK, F_UNLCK).
struct flock useLock(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = useByte;
    lock.l_len = 1;
    return lock;
}

// false when another process holds a conflicting lock. Where the file system keeps no such locks (or
// the file cannot be written, so nobody takes the exclusive use), the use goes on unguarded.
bool setUseLock(FileUsers &u, short type)
{
    if (u.locked == type)
        return true;
    if (u.fd < 0)
        return true;
    struct flock lock = useLock(type);
    if (::fcntl(u.fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES))
        return false;
    u.locked = type;
    return true;
}

bool keyOf(const QByteArray &name, FileKey &key)
{
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return false;
    key = {quint64(info.st_dev), quint64(info.st_ino)};
    return true;
}

} // namespace

FileUse::FileUse(const QString &path, Kind kind) : m_kind(kind)
{
    const QByteArray name = encoded(path);
    FileKey key;
    if (!keyOf(name, key)) {
        if (errno == ENOENT)
            throw Error(engineMessages::tableNotFound(path));
        throw Error(engineMessages::cannotOpen(path, systemErrorText(errno)));
    }
    m_device = key.first;
    m_inode = key.second;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            QMutexLocker locker(&usersMutex());
            FileUsers &u = users()[key];
            const bool conflict = kind == Kind::Exclusive ? u.exclusive || u.shared > 0 : u.exclusive;
            if (!conflict)
                openUseDescriptor(u, name);
            if (!conflict && setUseLock(u, kind == Kind::Exclusive ? short(F_WRLCK) : short(F_RDLCK))) {
                if (kind == Kind::Exclusive)
                    u.exclusive = true;
                else
                    ++u.shared;
                return;
            }
            forgetIfUnused(key);
            // A table of this process keeps the file until its owner goes on: that is not waited for.
            if (conflict || waited.elapsed() >= heldFileWaitMs)
                throw Error(engineMessages::tableInUse(path));
        }
        // Another process uses the file (another kv32 making or changing it): waited for as SQLite waits
        // for its locks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileUse::~FileUse()
{
    QMutexLocker locker(&usersMutex());
    const FileKey key{m_device, m_inode};
    FileUsers &u = users()[key];
    if (m_kind == Kind::Exclusive)
        u.exclusive = false;
    else
        --u.shared;
    setUseLock(u, u.shared > 0 ? short(F_RDLCK) : short(F_UNLCK));
    forgetIfUnused(key);
}

bool FileUse::isFree(const QString &path)
{
    const QByteArray name = encoded(path);
    FileKey key;
    if (!keyOf(name, key))
        return true;
    QMutexLocker locker(&usersMutex());
    FileUsers &u = users()[key];
    bool free = !u.exclusive && u.shared == 0;
    if (free) {
        openUseDescriptor(u, name);
        struct flock lock = useLock(F_WRLCK);
        free = u.fd < 0 || ::fcntl(u.fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK;
    }
    forgetIfUnused(key);
    return free;
}

QByteArray encoded(const QString &path)
{
    return storedFileName::toNative(path);
}

bool exists(const QString &path)
{
    struct stat info;
    return ::stat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

Access accessFor(const QString &path)
{
    const QByteArray name = encoded(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT)
            throw Error(engineMessages::tableNotFound(path));
        throw Error(engineMessages::cannotOpen(path, systemErrorText(errno)));
    }
    if (S_ISDIR(info.st_mode))
        throw Error(engineMessages::cannotOpen(path, systemErrorText(EISDIR)));
    if (!S_ISREG(info.st_mode))
        throw Error(engineMessages::cannotOpen(path, QStringLiteral("Sie ist keine gewöhnliche Datei.")));
    if (::access(name.constData(), R_OK) != 0)
        throw Error(engineMessages::cannotOpen(path, systemErrorText(errno)));
    const bool folderWritable = ::access(folderOf(name).constData(), W_OK | X_OK) == 0;
    if (!folderWritable)
        return Access::Immutable;
    return ::access(name.constData(), W_OK) == 0 ? Access::Writable : Access::ReadOnly;
}

SqliteName::SqliteName(const QString &path, bool mayLink, bool create) : m_name(encoded(path))
{
    struct stat info;
    if (::stat(m_name.constData(), &info) != 0) {
        if (errno != ENOENT || !create)
            return; // SQLite reports the failure with its reason
        // A new file is made empty here, so it is known by its inode from the start; SQLite holds no
        // lock on it yet.
        const int fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            m_createError = errno;
            return;
        }
        ::close(fd);
        if (::stat(m_name.constData(), &info) != 0)
            return;
    }
    {
        QMutexLocker locker(&usersMutex());
        m_device = quint64(info.st_dev);
        m_inode = quint64(info.st_ino);
        ++users()[{m_device, m_inode}].connections;
        m_registered = true;
    }
    if (!mayLink || !needsShortName(m_name))
        return;
    const QByteArray shortName = shortNameFor(m_name, info);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat linked;
        if (::lstat(shortName.constData(), &linked) == 0) {
            if (linked.st_dev == info.st_dev && linked.st_ino == info.st_ino)
                break;
            // Left by a file that is gone and whose inode number came back: its companions are stale.
            ::unlink(shortName.constData());
            removeWithCompanions(shortName);
        }
        if (::link(m_name.constData(), shortName.constData()) == 0 || errno == EEXIST)
            continue;
        return; // no second names here (a FAT medium): SQLite reports what fails
    }
    m_name = shortName;
    m_linked = true;
}

SqliteName::~SqliteName()
{
    if (m_linked && !hasCompanions(m_name))
        ::unlink(m_name.constData());
    if (m_registered) {
        QMutexLocker locker(&usersMutex());
        const FileKey key{m_device, m_inode};
        --users()[key].connections;
        forgetIfUnused(key);
    }
}

QByteArray SqliteName::uri(Access access) const
{
    QByteArray uri = "file:" + m_name.toPercentEncoding("/");
    switch (access) {
    case Access::Writable:
        break;
    case Access::ReadOnly:
        uri += "?mode=ro";
        break;
    case Access::Immutable:
        uri += "?immutable=1";
        break;
    }
    return uri;
}

void remove(const QString &path)
{
    const QByteArray name = encoded(path);
    struct stat info;
    const bool known = ::stat(name.constData(), &info) == 0;
    if (::unlink(name.constData()) != 0) {
        if (errno == ENOENT)
            throw Error(engineMessages::tableNotFound(path));
        throw Error(QStringLiteral("Die Datei kann nicht gelöscht werden. %1 Datei: %2")
                        .arg(systemErrorText(errno), path));
    }
    removeWithCompanions(name);
    if (known && needsShortName(name))
        removeShortName(name, info);
}

void removeCompanions(const QString &path)
{
    const QByteArray name = encoded(path);
    removeWithCompanions(name);
    struct stat info;
    if (needsShortName(name) && ::stat(name.constData(), &info) == 0)
        removeShortName(name, info);
}

QString temporaryCopyPath(const QString &targetPath)
{
    static QAtomicInteger<quint32> counter;
    const QByteArray target = encoded(targetPath);
    const QByteArray folder = folderOf(target);
    return storedFileName::fromNative((folder == "/" ? QByteArray() : folder) + '/' + copyPrefix +
                                      QByteArray::number(::getpid()) + '-' +
                                      QByteArray::number(counter.fetchAndAddRelaxed(1)) + ".db");
}

void removeLeftoverCopies(const QString &folder)
{
    const QByteArray name = encoded(folder);
    DIR *dir = ::opendir(name.isEmpty() ? "." : name.constData());
    if (!dir)
        return;
    QList<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(copyPrefix))
            continue;
        const QByteArray rest = entryName.mid(copyPrefix.size());
        bool ok = false;
        const pid_t pid = pid_t(rest.left(rest.indexOf('-')).toLong(&ok));
        if (!ok || pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM))
            continue; // a copy of ours, or of a process still running
        leftovers.append(entryName);
    }
    ::closedir(dir);
    const QByteArray prefix = name.endsWith('/') ? name : name + '/';
    for (const QByteArray &leftover : std::as_const(leftovers))
        ::unlink((prefix + leftover).constData());
}

} // namespace kv::tableFiles
