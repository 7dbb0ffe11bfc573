/*
 * Removes single installed files and empty folders using system calls relative to open folder
 * descriptors, so no symbolic link below the base is ever followed. readEntry checks the relative
 * path, walks down to the holding folder, and reads the last name's status without following it.
 * removeFile and removeFolder then check the entry's type, and optionally a file's SHA-256, and
 * unlink it through that same folder descriptor. errno values are mapped to an Outcome, and
 * splitBelow prepares base and relative for these calls.
 */
#include "installation/SafeRemoval.h"

#include "platform/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::safeRemoval {
namespace {

// Splits on "/" and refuses any empty, "." or ".." name, so the walk can never climb above base.
// "hilfe/index.html" passes; "a//b" and "../x" do not.
bool validRelative(const QString &relative, QStringList *names)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    *names = relative.split(QLatin1Char('/'));
    for (const QString &name : *names)
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
    return true;
}

Outcome outcomeOf(int error)
{
    if (error == ENOENT)
        return Outcome::Missing;
    // O_NOFOLLOW gives ELOOP for a link, and O_DIRECTORY gives ENOTDIR for something that is not a
    // folder.
    if (error == ELOOP || error == ENOTDIR)
        return Outcome::NotOurs;
    return Outcome::Failed;
}

// Opens the folder that holds the last name of names, walking from base without following links.
// On failure returns the outcome through *outcome.
bool openParent(const QString &base, const QStringList &names, Descriptor &folder, Outcome *outcome)
{
    // base itself is opened normally, links included; only the names below it are walked without
    // following links.
    folder.reset(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        *outcome = outcomeOf(errno);
        return false;
    }
    // Stops before the last name. For ["hilfe", "index.html"] it opens only hilfe and leaves the
    // file for fstatat.
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const int next = ::openat(folder.get(), QFile::encodeName(names[i]).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            *outcome = outcomeOf(errno);
            return false;
        }
        folder.reset(next);
    }
    return true;
}

bool hasContents(int folder, const QByteArray &name, const QByteArray &sha256)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // result() is the raw 32-byte digest, so expectedSha256 must hold raw bytes, not hex text.
    hash.addData(&file);
    return hash.result() == sha256;
}

// The entry named by relative below base, reached without following a link: the folder that holds it,
// its name there and its status. Empty when it was read; otherwise the outcome that ends the removal.
struct Entry {
    Descriptor folder;
    QByteArray name;
    struct stat status = {};
};

std::optional<Outcome> readEntry(const QString &base, const QString &relative, Entry &entry)
{
    QStringList names;
    if (!validRelative(relative, &names))
        return Outcome::NotOurs;
    Outcome outcome = Outcome::Failed;
    if (!openParent(base, names, entry.folder, &outcome))
        return outcome;
    entry.name = QFile::encodeName(names.last());
    // AT_SYMLINK_NOFOLLOW reports a link as a link, which the S_ISREG and S_ISDIR checks then
    // refuse as NotOurs.
    if (::fstatat(entry.folder.get(), entry.name.constData(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0)
        return outcomeOf(errno);
    return std::nullopt;
}

Outcome unlinkEntry(const Entry &entry, int flags)
{
    if (::unlinkat(entry.folder.get(), entry.name.constData(), flags) != 0)
        return errno == ENOENT ? Outcome::Missing : Outcome::Failed;
    return Outcome::Removed;
}

} // namespace

Outcome removeFile(const QString &base, const QString &relative, const QByteArray &expectedSha256)
{
    Entry entry;
    if (const std::optional<Outcome> ended = readEntry(base, relative, entry))
        return *ended;
    if (!S_ISREG(entry.status.st_mode))
        return Outcome::NotOurs;
    // An empty expectedSha256 skips the content check and removes any regular file.
    if (!expectedSha256.isEmpty() && !hasContents(entry.folder.get(), entry.name, expectedSha256))
        return Outcome::NotOurs;
    return unlinkEntry(entry, 0);
}

Outcome removeFolder(const QString &base, const QString &relative)
{
    Entry entry;
    if (const std::optional<Outcome> ended = readEntry(base, relative, entry))
        return *ended;
    if (!S_ISDIR(entry.status.st_mode))
        return Outcome::NotOurs;
    return unlinkEntry(entry, AT_REMOVEDIR);
}

bool splitBelow(const QStringList &bases, const QString &path, QString *base, QString *relative)
{
    // Only absolute, already clean paths are accepted, so "/a//b" is refused rather than
    // rewritten. The first base in list order that is a strict prefix wins: base "/x/share/" and
    // path "/x/share/apps/f" give "apps/f". A path equal to a base is refused.
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    for (const QString &candidate : bases) {
        if (path.startsWith(candidate) && path.size() > candidate.size()) {
            *base = candidate;
            *relative = path.mid(candidate.size());
            return true;
        }
    }
    return false;
}

} // namespace kv::safeRemoval
