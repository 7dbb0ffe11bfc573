/*
 * Creates and removes test folders through POSIX calls on byte names, so names that do not decode
 * still get removed. removeTree handles a single file or a whole folder. For a folder it first
 * gives the owner full rights, then opens the folder without following links. It passes that
 * descriptor to removeEntries, which recurses through subfolders by descriptor (openat, unlinkat)
 * rather than by path. folderOthersCanReach checks mode bits along a path to find a folder another
 * user can enter. TempDir makes a unique folder with mkdtemp and removes it with removeTree when
 * it is destroyed.
 */
#include "tests/support/TempDir.h"

#include "platform/FileDescriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kv::test {
namespace {

// Empties the open folder: its entries are read first and then removed, folders after what they hold.
bool removeEntries(int folder)
{
    ::fchmod(folder, S_IRWXU);
    // All names are collected before anything is removed, because removing entries while the
    // listing is still open could skip or repeat some.
    std::vector<QByteArray> names;
    {
        // fdopendir takes over the descriptor it is given, and closedir closes it. A duplicate is
        // therefore handed over, and folder stays open for the unlinkat calls below.
        DIR *listing = ::fdopendir(::dup(folder));
        if (listing == nullptr)
            return false;
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    bool removed = true;
    for (const QByteArray &name : names) {
        struct stat status = {};
        // An entry that vanished in the meantime is skipped and does not count as a failure.
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            Descriptor inner(
                ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // A folder whose owner lacks read or execute rights fails to open. It is given owner
            // rights and opened again.
            if (inner.get() < 0 && ::fchmodat(folder, name.constData(), S_IRWXU, 0) == 0)
                inner.reset(
                    ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // Each step is evaluated before the running result is read, so one failure does not
            // stop later entries from being tried.
            removed = inner.get() >= 0 && removeEntries(inner.get()) && removed;
            removed = ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 && removed;
        } else {
            removed = ::unlinkat(folder, name.constData(), 0) == 0 && removed;
        }
    }
    return removed;
}

// Others may pass through folder and every folder above it.
bool othersCanPass(const QString &folder)
{
    // Walks up from the cleaned absolute path, dropping the last part each round. For example,
    // "/a/b" checks "/a/b", then "/a", then "/". Each one must be a directory that others may
    // execute.
    QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!path.isEmpty()) {
        struct stat status = {};
        if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            (status.st_mode & S_IXOTH) == 0)
            return false;
        if (path == "/")
            break;
        const qsizetype slash = path.lastIndexOf('/');
        // A slash at index 0 means a path like "/a", whose parent is the root.
        path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
    return true;
}

bool everybodyMayWrite(const QString &folder)
{
    struct stat status = {};
    // Requires both world write and the sticky bit, and also that others can pass every folder
    // above it.
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_mode & (S_IWOTH | S_ISVTX)) == (S_IWOTH | S_ISVTX) && othersCanPass(folder);
}

} // namespace

bool removeTree(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat status = {};
    // A path with nothing there counts as removed.
    if (::lstat(bytes.constData(), &status) != 0)
        return true;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(bytes.constData()) == 0;
    ::chmod(bytes.constData(), S_IRWXU);
    Descriptor folder(::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const bool emptied = folder.get() >= 0 && removeEntries(folder.get());
    // rmdir fails if anything is left inside, so the result is true only when the whole tree is
    // gone.
    return ::rmdir(bytes.constData()) == 0 && emptied;
}

QString folderOthersCanReach()
{
    if (othersCanPass(QDir::tempPath()))
        return QDir::tempPath();
    for (const QString &candidate :
         {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")})
        if (everybodyMayWrite(candidate))
            return candidate;
    return {};
}

TempDir::TempDir(const QString &parent)
{
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    // mkdtemp replaces the trailing six X in place and creates the folder with owner-only rights.
    // On failure m_path stays empty, so isValid is false.
    QByteArray pattern = QFile::encodeName(base + QLatin1Char('/') + QCoreApplication::applicationName() +
                                           QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = QFile::decodeName(pattern);
}

TempDir::~TempDir()
{
    if (isValid())
        removeTree(m_path);
}

} // namespace kv::test
