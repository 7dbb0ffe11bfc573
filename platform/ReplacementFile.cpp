/*
 * Creates and cleans up the temporary files that exports write before renaming. createBeside first
 * clears leftovers from the folder, then opens a fresh name built from the process id, hostWord()
 * and a random part. isLeftover parses those same parts back to decide which files may go.
 * replacedPath follows symbolic links step by step, so the temporary file is made beside the file
 * really replaced. Nothing here writes to or renames the file.
 */
#include "platform/ReplacementFile.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::replacementFile {

namespace {

const QByteArray prefix = QByteArrayLiteral(".kv32-export-");
const QByteArray suffix = QByteArrayLiteral(".tmp");
// As many links as the system follows itself.
constexpr int linkHops = 40;

// This machine's name as it appears in the temporary names: letters, digits and "_" only, so the name
// stays one word between "@" and "-".
const QByteArray &hostWord()
{
    // Computed once. Characters other than ASCII letters and digits become "_", so "my-box.local"
    // gives my_box_local and no "-" can end the host part early. The length passed keeps the last
    // byte of the zeroed buffer as terminator.
    static const QByteArray word = [] {
        char name[HOST_NAME_MAX + 1] = {};
        QByteArray host = ::gethostname(name, sizeof name - 1) == 0 ? QByteArray(name) : QByteArray("host");
        for (char &c : host) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!plain)
                c = '_';
        }
        return host.isEmpty() ? QByteArray("host") : host;
    }();
    return word;
}

bool isRunning(pid_t pid)
{
    // Signal 0 only checks for the process; EPERM means it exists under another user, so its files
    // stay.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a name is a temporary file that a process of this machine, no longer running, left behind.
bool isLeftover(const QByteArray &name)
{
    // ".kv32-export-1234@box-k3j9.tmp" gives process 1234 on host box. A name of another host
    // never matches, since its process ids mean nothing here.
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QByteArray rest = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    const qsizetype at = rest.indexOf('@');
    const qsizetype dash = rest.indexOf('-', at + 1);
    if (at <= 0 || dash < 0 || rest.mid(at + 1, dash - at - 1) != hostWord())
        return false;
    bool ok = false;
    const long pid = rest.left(at).toLong(&ok);
    return ok && pid > 0 && !isRunning(pid_t(pid));
}

} // namespace

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "a/b" gives "a", "/x" gives "/", and a bare name gives ".".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray replacedPath(const QByteArray &target, int &error)
{
    error = 0;
    QByteArray path = target;
    // Each pass follows one link. A relative link is read against the link's folder: /d/link
    // leading to ../f gives /d/../f. A failing lstat, as for a missing file, ends the chain, so a
    // dangling link yields the file it would make.
    for (int hop = 0; hop <= linkHops; ++hop) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), link, sizeof link);
        if (length < 0) {
            error = errno;
            return path;
        }
        const QByteArray next(link, length);
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    // Reached after linkHops + 1 links have been followed.
    error = ELOOP;
    return path;
}

Temporary createBeside(const QByteArray &replaced)
{
    const QByteArray folder = folderOf(replaced);
    removeLeftovers(folder);
    const QByteArray start = (folder == "/" ? QByteArray() : folder) + '/' + prefix +
                             QByteArray::number(::getpid()) + '@' + hostWord() + '-';
    Temporary temporary;
    // O_EXCL never opens an existing name. A clash (EEXIST) draws a new random part, up to 100
    // times; any other error stops at once with error set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path =
            start + QByteArray::number(QRandomGenerator::global()->generate(), 36) + suffix;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // A replaced file keeps who may read it.
            struct stat old {};
            // Only the permission bits of a regular file are copied; otherwise the mode stays 0666
            // as reduced by the umask.
            if (::stat(replaced.constData(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(fd, old.st_mode & 07777);
            temporary.fd = fd;
            temporary.path = path;
            temporary.error = 0;
            return temporary;
        }
        temporary.error = errno;
        if (errno != EEXIST)
            break;
    }
    return temporary;
}

void removeLeftovers(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    // Names are gathered first and unlinked only after closedir, so the folder does not change
    // while it is read.
    QList<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isLeftover(name))
            leftovers.append(name);
    }
    ::closedir(dir);
    const QByteArray start = folder.isEmpty() ? QByteArray() : folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray &leftover : std::as_const(leftovers)) {
        // Only a plain file: a folder or a link of that name is nobody's leftover of ours.
        struct stat info;
        const QByteArray path = start + leftover;
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}

} // namespace kv::replacementFile
