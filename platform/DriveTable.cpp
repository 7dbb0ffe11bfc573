/*
 * Builds drive letters from the parsed drive table text and the mount table, and answers drive
 * questions against that snapshot. parseDriveTable turns the text into pinned entries plus German
 * problem lines; build keeps the sound entries, gives each mount point not already pinned the next
 * free letter from C:, and sorts by letter. Presence, volume information and disk space are read
 * anew on each call through statvfs, the stored mount table and udev's links. hostPath and
 * drivePath translate between the two kinds of path through the roots, which all end in "/".
 */
#include "platform/DriveTable.h"

#include "platform/DiskIdentity.h"
#include "platform/Folders.h"
#include "platform/StoredFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <sys/statvfs.h>

namespace kv {
namespace {

// Only ASCII letters count: any other character becomes a null QChar, which lies below 'A' and is
// rejected; "e" gives 'E'.
std::optional<QChar> normalLetter(QChar letter)
{
    const QChar upper = letter.unicode() < 128 ? letter.toUpper() : QChar();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        return std::nullopt;
    return upper;
}

// The path's components with "." dropped and ".." taken back, never above the first one.
QStringList cleanComponents(const QString &path)
{
    // Example: "/a/./b/../../../c" gives ["c"]; a ".." with nothing left to take back is dropped,
    // so no path climbs above its start.
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts;
}

QString withoutTrailingSlash(const QString &root)
{
    return root.size() > 1 && root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;
}

// Mount points in the kernel's table are real paths; a pinned path may lead there through a link.
QString realPath(const QString &root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    // A path that does not exist cannot be resolved; it is then compared in its written form,
    // without the trailing slash that mount points lack.
    return canonical.isEmpty() ? withoutTrailingSlash(root) : canonical;
}

// One drive section of the file; faulty marks an entry that build drops entirely, even the
// settings it got right, and line is kept to report a section without a folder.
struct PinnedEntry {
    QChar letter;
    int line = 0;
    QString path;
    std::optional<DriveTable::Origin> origin;
    std::optional<QString> label;
    std::optional<quint32> serial;
    bool faulty = false;
};

QString tableProblem(int line, const QString &text)
{
    return QStringLiteral("Laufwerkstabelle, Zeile %1: %2").arg(line).arg(text);
}

std::optional<QString> absoluteFolder(const QString &value)
{
    QString path = value;
    // "~" and "~/x" expand to the home folder, any other relative value is refused;
    // "/media/./cd/../dvd" gives "/media/dvd/" and "/" stays "/", so the result always ends in
    // "/".
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList parts = cleanComponents(path);
    return QLatin1Char('/') + parts.join(QLatin1Char('/')) +
           (parts.isEmpty() ? QString() : QStringLiteral("/"));
}

std::optional<quint32> parseSerial(const QString &value)
{
    // At most four digits and a "-", then up to eight; the digit count without the dash must still
    // be eight or less, so "1A2B-3C4D" gives 0x1A2B3C4D while "1-12345678" is refused.
    static const QRegularExpression form(QStringLiteral("^([0-9A-Fa-f]{1,4}-)?[0-9A-Fa-f]{1,8}$"));
    QString digits = value;
    digits.remove(QLatin1Char('-'));
    if (!form.match(value).hasMatch() || digits.size() > 8)
        return std::nullopt;
    return digits.toUInt(nullptr, 16);
}

struct ParsedTable {
    bool useMountTable = true;
    QList<PinnedEntry> entries;
    QStringList problems;
};

ParsedTable parseDriveTable(const QString &text)
{
    static const QRegularExpression section(QStringLiteral("^\\[\\s*([^\\]]*?)\\s*\\]$"));
    ParsedTable table;
    PinnedEntry *current = nullptr;
    // The lines below a rejected drive heading go with it; the heading was reported.
    bool skipping = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index + 1);
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (const auto match = section.match(line); match.hasMatch()) {
            const QString name = match.captured(1);
            static const QRegularExpression letterForm(QStringLiteral("^[A-Za-z]:?$"));
            current = nullptr;
            skipping = true;
            // "[E]", "[ e: ]" and "[e:]" are accepted; anything else, like "[EF:]", is reported
            // and the lines after it are dropped without further reports.
            if (!letterForm.match(name).hasMatch()) {
                table.problems.append(
                    tableProblem(lineNumber, QStringLiteral("%1 ist kein Laufwerksbuchstabe").arg(name)));
                continue;
            }
            const QChar letter = name[0].toUpper();
            const bool taken = std::any_of(table.entries.cbegin(), table.entries.cend(),
                                           [letter](const PinnedEntry &e) { return e.letter == letter; });
            // A second section for a letter is reported and its lines ignored; the first one keeps
            // the letter.
            if (taken) {
                table.problems.append(tableProblem(
                    lineNumber, QStringLiteral("Laufwerk %1: ist schon eingetragen").arg(letter)));
                continue;
            }
            table.entries.append(PinnedEntry{letter, lineNumber, {}, {}, {}, {}, false});
            current = &table.entries.last();
            skipping = false;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            table.problems.append(
                tableProblem(lineNumber, QStringLiteral("unverständlicher Eintrag %1").arg(line)));
            continue;
        }
        // Keys ignore case, values keep theirs, so "MountTable=yes" works but "mounttable=YES" is
        // reported.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // Outside an accepted drive section only mounttable= means anything; inside one it is an
        // unknown key. Other keys here are reported only before the first heading, since after a
        // rejected heading they belong to it.
        if (!current) {
            if (key == QLatin1String("mounttable") &&
                (value == QLatin1String("yes") || value == QLatin1String("no"))) {
                table.useMountTable = value == QLatin1String("yes");
            } else if (key == QLatin1String("mounttable")) {
                table.problems.append(
                    tableProblem(lineNumber, QStringLiteral("mounttable= verlangt yes oder no")));
            } else if (!skipping) {
                table.problems.append(
                    tableProblem(lineNumber, QStringLiteral("unbekannter Schlüssel %1").arg(key)));
            }
            continue;
        }
        if (key == QLatin1String("folder") || key == QLatin1String("mount")) {
            const auto origin = key == QLatin1String("folder") ? DriveTable::Origin::PinnedFolder
                                                               : DriveTable::Origin::PinnedMountPoint;
            const auto path = absoluteFolder(value);
            // A second folder= or mount= makes the whole drive faulty rather than letting either
            // path win.
            if (current->origin) {
                table.problems.append(tableProblem(
                    lineNumber,
                    QStringLiteral("Laufwerk %1: hat mehr als einen Ordner").arg(current->letter)));
                current->faulty = true;
            } else if (!path) {
                table.problems.append(
                    tableProblem(lineNumber, QStringLiteral("der Pfad %1 ist nicht absolut").arg(value)));
                current->faulty = true;
            } else {
                current->origin = origin;
                current->path = *path;
            }
        } else if (key == QLatin1String("label")) {
            current->label = DiskIdentity::fitLabel(value);
        } else if (key == QLatin1String("serial")) {
            current->serial = parseSerial(value);
            if (!current->serial) {
                table.problems.append(tableProblem(
                    lineNumber,
                    QStringLiteral("die Seriennummer %1 ist keine Hexadezimalzahl mit höchstens acht Stellen")
                        .arg(value)));
                current->faulty = true;
            }
        } else {
            table.problems.append(
                tableProblem(lineNumber, QStringLiteral("unbekannter Schlüssel %1").arg(key)));
        }
    }
    // A drive whose only fault is a missing folder gets one problem here, reported at its heading
    // line; drives already faulty are not reported twice.
    for (PinnedEntry &entry : table.entries) {
        if (!entry.origin && !entry.faulty) {
            table.problems.append(tableProblem(
                entry.line, QStringLiteral("Laufwerk %1: braucht folder= oder mount=").arg(entry.letter)));
            entry.faulty = true;
        }
    }
    return table;
}

std::optional<DiskSpace> spaceOf(const QString &root)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(root).constData(), &info) != 0)
        return std::nullopt;
    DiskSpace space;
    // f_bavail counts the blocks an unprivileged user may still take, so freeBytes can be below
    // what the file system has left; a failing statvfs gives none, which callers read as no
    // medium.
    space.totalBytes = static_cast<qint64>(info.f_blocks) * static_cast<qint64>(info.f_frsize);
    space.freeBytes = static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
    return space;
}

} // namespace

QString VolumeInformation::serialText() const
{
    return DiskIdentity::serialText(serial);
}

QString DriveTable::fileName()
{
    return folders::configDir() + QStringLiteral("drives.conf");
}

DriveTable DriveTable::load()
{
    QString text;
    QStringList problems;
    QFile file(fileName());
    // A missing file is no problem: the table is then built from the mount table alone. An
    // unreadable one still builds, with its read error placed ahead of the parse problems.
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
        else
            problems.append(QStringLiteral("Die Laufwerkstabelle %1 kann nicht gelesen werden: %2")
                                .arg(fileName(), file.errorString()));
    }
    DriveTable table = build(MountTable::current(), text);
    table.m_problems = problems + table.m_problems;
    return table;
}

DriveTable DriveTable::build(const MountTable &mounts, const QString &driveTableText,
                             const QString &udevDiskDir)
{
    DriveTable table;
    table.m_mounts = mounts;
    table.m_udevDiskDir = udevDiskDir;
    ParsedTable pinned = parseDriveTable(driveTableText);
    table.m_problems = pinned.problems;

    // One flag per letter A to Z, indexed by letter minus 'A'; pinned letters are marked first so
    // mounts never take them.
    QList<bool> taken(26, false);
    QStringList pinnedRoots;
    for (const PinnedEntry &entry : pinned.entries) {
        if (entry.faulty)
            continue;
        taken[entry.letter.unicode() - 'A'] = true;
        // Pinned roots are kept as real paths without a trailing slash, the form of mount points,
        // so a mount already pinned by folder= or mount= gets no second letter.
        pinnedRoots.append(realPath(entry.path));
        table.m_drives.append(Drive{entry.letter, entry.path, *entry.origin, entry.label, entry.serial});
    }
    if (pinned.useMountTable) {
        for (const MountTable::Mount &mount : mounts.driveMounts()) {
            if (pinnedRoots.contains(mount.mountPoint))
                continue;
            // Letters A: and B: belong to floppy drives: only a pinned entry gives them.
            qsizetype free = 2;
            // Example: with C: and D: pinned, the first mount gets E:; once C: to Z: are all taken
            // the loop stops and the remaining mounts get no letter.
            while (free < 26 && taken[free])
                ++free;
            if (free == 26)
                break;
            taken[free] = true;
            const QString root = mount.mountPoint == QLatin1String("/") ? mount.mountPoint
                                                                        : mount.mountPoint + QLatin1Char('/');
            table.m_drives.append(
                Drive{QChar(static_cast<char16_t>(u'A' + free)), root, Origin::MountTable, {}, {}});
        }
    }
    // Pinned and mounted drives were appended in two runs, so only this sort puts them in letter
    // order.
    std::sort(table.m_drives.begin(), table.m_drives.end(),
              [](const Drive &a, const Drive &b) { return a.letter < b.letter; });
    return table;
}

const DriveTable::Drive *DriveTable::drive(QChar letter) const
{
    const auto upper = normalLetter(letter);
    if (!upper)
        return nullptr;
    for (const Drive &d : m_drives) {
        if (d.letter == *upper)
            return &d;
    }
    return nullptr;
}

QString DriveTable::logicalDriveStrings() const
{
    QString text;
    for (const Drive &d : m_drives)
        text += d.letter + QStringLiteral(":\\") + QChar(u'\0');
    return text;
}

QString DriveTable::logicalDriveList() const
{
    QString text;
    for (const Drive &d : m_drives)
        text += d.letter + QStringLiteral(":\\ ");
    return text;
}

const MountTable::Mount *DriveTable::mountOf(const Drive &d) const
{
    // A pinned folder is looked up through mountHolding, every other drive through mountAt, both
    // with the real path of its root.
    const QString real = realPath(d.root);
    if (d.origin == Origin::PinnedFolder)
        return m_mounts.mountHolding(real);
    return m_mounts.mountAt(real);
}

bool DriveTable::holdsMedium(const Drive &d) const
{
    // A pinned mount point needs a mount at its real path, since statvfs alone would succeed on
    // the bare folder beneath; a pinned folder must be a directory; a mount-table drive only needs
    // statvfs to succeed.
    switch (d.origin) {
    case Origin::PinnedMountPoint:
        if (!m_mounts.mountAt(realPath(d.root)))
            return false;
        break;
    case Origin::PinnedFolder:
        if (!QFileInfo(d.root).isDir())
            return false;
        break;
    case Origin::MountTable:
        break;
    }
    return spaceOf(d.root).has_value();
}

bool DriveTable::mediumPresent(QChar letter) const
{
    const Drive *d = drive(letter);
    return d && holdsMedium(*d);
}

std::optional<VolumeInformation> DriveTable::volumeInformation(QChar letter) const
{
    const Drive *d = drive(letter);
    if (!d || !holdsMedium(*d))
        return std::nullopt;
    VolumeInformation info;
    // udev is consulted only when a pin is missing, and pinned values then overwrite what it
    // found, so a pinned label without a serial still takes its serial from the disk. Without a
    // mount the unpinned parts stay empty and 0.
    if (!d->label || !d->serial) {
        if (const MountTable::Mount *mount = mountOf(*d)) {
            const DiskIdentity identity =
                DiskIdentity::lookUp(m_udevDiskDir, mount->major, mount->minor, mount->source);
            info.label = identity.label;
            info.serial = identity.serial;
        }
    }
    if (d->label)
        info.label = *d->label;
    if (d->serial)
        info.serial = *d->serial;
    return info;
}

std::optional<DiskSpace> DriveTable::diskSpace(QChar letter) const
{
    const Drive *d = drive(letter);
    if (!d || !holdsMedium(*d))
        return std::nullopt;
    return spaceOf(d->root);
}

bool DriveTable::isDrivePath(const QString &text)
{
    return text.size() >= 2 && text[1] == QLatin1Char(':') && normalLetter(text[0]).has_value();
}

QString DriveTable::hostPath(const QString &drivePath) const
{
    if (drivePath.size() < 2 || drivePath[1] != QLatin1Char(':'))
        return {};
    const Drive *d = drive(drivePath[0]);
    if (!d)
        return {};
    // Both separators are accepted and ".." is absorbed by cleanComponents, so "E:..\x" and "E:\x"
    // give the same path. With root "/media/cd/", "E:\SPIELE\" gives "/media/cd/SPIELE/" and "e:"
    // gives "/media/cd/".
    QString rest = drivePath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = cleanComponents(rest);
    if (parts.isEmpty())
        return d->root;
    return d->root + storedFileName::fromDrivePathPart(parts.join(QLatin1Char('/'))) +
           (rest.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
}

QString DriveTable::drivePath(const QString &hostPath) const
{
    if (!hostPath.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = cleanComponents(hostPath);
    const bool folder = hostPath.endsWith(QLatin1Char('/')) && !parts.isEmpty();
    // Roots end in "/", so the path does too while it is compared.
    const QString clean = parts.isEmpty()
                              ? QStringLiteral("/")
                              : QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/');
    // Roots and clean both end in "/", so "/media/cdx/" does not fall under root "/media/cd/";
    // among matching roots the longest wins, so with C: at "/" and E: at "/media/cd/" the path
    // "/media/cd/SPIELE" goes to E:.
    const Drive *best = nullptr;
    for (const Drive &d : m_drives) {
        // A pinned mount point with nothing mounted is passed over, so its folder falls to the
        // drive around it.
        if (d.origin == Origin::PinnedMountPoint && !m_mounts.mountAt(realPath(d.root)))
            continue;
        if (clean.startsWith(d.root) && (!best || d.root.size() > best->root.size()))
            best = &d;
    }
    if (!best)
        return {};
    QString rest = storedFileName::toDrivePathPart(clean.mid(best->root.size()));
    // Example: "/media/cd/SPIELE" gives rest "SPIELE/", trimmed to "SPIELE", so "E:\SPIELE";
    // "/media/cd/" gives "E:\".
    if (!folder && rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return best->letter + QStringLiteral(":\\") + rest;
}

} // namespace kv
