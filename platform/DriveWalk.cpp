/*
 * Lists the entries of one folder so that a walk over them never leaves the drive given as root.
 * The constructor records the root's device number, whether its file system is FAT, and its
 * canonical path ending in "/"; onThisDrive compares a link's target against these values.
 * listNative opens the folder as a descriptor, reads it with readdir and examines each name with
 * fstatat relative to that descriptor. It drops folders on another device, links to folders and
 * links to files elsewhere, then fills in size, time and attribute bits. Any read failure is
 * raised as a kv::Error naming the folder.
 */
#include "platform/DriveWalk.h"

#include "platform/Error.h"
#include "platform/StoredFileName.h"
#include "platform/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kv {
namespace {

// The folder name is decoded here only: a walk lists every folder of a medium, and nearly all read well.
Error unreadableFolder(const QByteArray &nativeFolder, int error)
{
    return Error(QStringLiteral("Das Verzeichnis %1 kann nicht gelesen werden: %2")
                     .arg(storedFileName::fromNative(nativeFolder), systemErrorText(error)));
}

qint64 modifiedMsecs(const struct stat &info)
{
    // Nanoseconds are cut to whole milliseconds, not rounded: tv_sec 10 with tv_nsec 999999999
    // gives 10999.
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

// The attribute byte that FAT keeps for each entry; 0 when it cannot be read.
quint32 fatAttributes(int folder, const char *name)
{
    // O_NONBLOCK keeps a FIFO from blocking the open. O_NOFOLLOW makes the open fail on a symbolic
    // link, so a link entry never gets FAT attributes.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0;
    __u32 attributes = 0;
    // A failed ioctl, for example on a folder or on a file system without FAT attributes, gives 0.
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
        attributes = 0;
    ::close(fd);
    // Only these four bits are passed on; the Directory bit comes from stat in listNative instead.
    return attributes & (fileattr::ReadOnly | fileattr::Hidden | fileattr::System | fileattr::Archive);
}

// Owns the DIR from fdopendir; closedir also closes the descriptor it was made from, so nothing
// else may close that descriptor.
class FolderHandle {
public:
    explicit FolderHandle(DIR *dir) : m_dir(dir) {}
    ~FolderHandle()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    DIR *get() const { return m_dir; }

private:
    DIR *m_dir;
};

} // namespace

DriveWalk::DriveWalk(const QString &root) : m_root(root)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(root).constData(), &info) != 0)
        throw Error(QStringLiteral("Das Laufwerk %1 kann nicht gelesen werden: %2")
                        .arg(root, systemErrorText(errno)));
    m_device = info.st_dev;
    struct statfs fileSystem = {};
    // Decides once for the whole drive whether entries get FAT attributes when listed with
    // Origin::Listing.
    m_fat = ::statfs(QFile::encodeName(root).constData(), &fileSystem) == 0 &&
            fileSystem.f_type == MSDOS_SUPER_MAGIC;
    // If realpath fails, m_canonicalRoot stays empty, and onThisDrive then refuses every link, so
    // links to files are left out.
    if (char *canonical = ::realpath(QFile::encodeName(root).constData(), nullptr)) {
        m_canonicalRoot = canonical;
        ::free(canonical);
        // The trailing "/" stops "/media/a" from matching "/media/ab/x" in the prefix test.
        if (!m_canonicalRoot.endsWith('/'))
            m_canonicalRoot += '/';
    }
}

bool DriveWalk::onThisDrive(const QByteArray &folder, const char *name, dev_t device) const
{
    // A target on another device is refused before any path is resolved.
    if (device != m_device || m_canonicalRoot.isEmpty())
        return false;
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path += '/';
    path += name;
    // realpath resolves every link in the path, so a chain of links is judged by where it finally
    // leads.
    char *target = ::realpath(path.constData(), nullptr);
    if (!target)
        return false;
    const bool inside = QByteArray(target).startsWith(m_canonicalRoot);
    ::free(target);
    return inside;
}

QList<FolderEntry> DriveWalk::list(const QString &folder) const
{
    return listNative(QFile::encodeName(folder));
}

QList<FolderEntry> DriveWalk::listNative(const QByteArray &nativeFolder, Origin origin) const
{
    // The folder is opened as a descriptor first, so that fstatat and fstatfs can use it next to
    // the DIR.
    const int fd = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        // The descriptor is closed here only when fdopendir failed; once a DIR exists, closedir
        // closes it.
        if (fd >= 0)
            ::close(fd);
        throw unreadableFolder(nativeFolder, error);
    }
    const FolderHandle handle(dir);
    // A folder that is not a listed one may be another file system mounted inside the drive.
    struct statfs fileSystem = {};
    // Folders from a listing lie on the root's device, so the drive-wide answer is reused; any
    // other folder is checked with fstatfs.
    const bool fat = origin == Origin::Listing
                         ? m_fat
                         : ::fstatfs(fd, &fileSystem) == 0 && fileSystem.f_type == MSDOS_SUPER_MAGIC;

    QList<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on error; errno, reset first, tells the two
        // apart.
        errno = 0;
        const dirent *item = ::readdir(dir);
        if (!item) {
            if (errno != 0)
                throw unreadableFolder(nativeFolder, errno);
            break;
        }
        const char *name = item->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat info = {};
        // AT_SYMLINK_NOFOLLOW examines a link itself, so links can be judged separately below.
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry removed since the folder was read is no longer there to list. Any other failure
            // (a folder that may be listed but not entered) leaves the folder unread, not its files
            // silently out.
            if (errno == ENOENT)
                continue;
            throw unreadableFolder(nativeFolder, errno);
        }
        FolderEntry entry;
        entry.nativeName = QByteArray(name);
        if (S_ISLNK(info.st_mode)) {
            struct stat target = {};
            // Following the link: a folder target is dropped, and so is a file target that is not
            // below the canonical root on this device.
            if (::fstatat(fd, name, &target, 0) == 0) {
                if (S_ISDIR(target.st_mode) || !onThisDrive(nativeFolder, name, target.st_dev))
                    continue;
                info = target;
            } else {
                // A dangling link keeps the lstat data of the link itself, including its time, but
                // reports size 0.
                info.st_size = 0; // a link that leads nowhere
            }
            entry.symLink = true;
        } else if (S_ISDIR(info.st_mode)) {
            // A folder on another device is a mount point of a different file system and is
            // skipped.
            if (info.st_dev != m_device)
                continue;
            entry.attributes |= fileattr::Directory;
        }
        if (!entry.isFolder())
            entry.size = static_cast<qint64>(info.st_size);
        entry.modifiedMsecs = modifiedMsecs(info);
        // Only the owner's write bit counts; group and other bits do not affect ReadOnly.
        if (!(info.st_mode & S_IWUSR))
            entry.attributes |= fileattr::ReadOnly;
        if (name[0] == '.')
            entry.attributes |= fileattr::Hidden;
        // Adds FAT attributes with a separate open and ioctl for each entry, and only on FAT
        // folders.
        if (fat)
            entry.attributes |= fatAttributes(fd, name);
        entries.append(std::move(entry));
    }
    return entries;
}

} // namespace kv
