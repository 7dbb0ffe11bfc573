#pragma once

#include "platform/MountTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

struct VolumeInformation {
    QString label; // at most 11 characters, possibly empty
    quint32 serial = 0;
    QString serialText() const; // eight upper-case hexadecimal digits
};

struct DiskSpace {
    qint64 totalBytes = 0;
    qint64 freeBytes = 0; // what the user may still write
};

// Drive letters A: to Z: over the host's folders. The mounted media come from the mount table ("/" is
// C:, the others take the next free letters in the order of their mount points); the drive table file
// in the configuration folder pins letters to mount points or plain folders and wins over the mount
// table. A snapshot: load a new table to see media that came or went.
//
// The drive table file (drives.conf, UTF-8, "#" starts a comment line):
//
//     mounttable=no            optional, before the first drive: no drives from the mount table
//
//     [E:]
//     folder=/home/anna/Medien/CD 1    a plain folder; present while it exists
//     label=SPIELE                     optional; at most 11 characters are used
//     serial=1A2B-3C4D                 optional; up to eight hexadecimal digits, one "-" allowed
//
//     [F:]
//     mount=/media/anna/STICK          a mount point; holds a medium only while something is mounted
//
// A path may start with "~/" for the home folder. Without label= and serial= a drive shows those of the
// file system it lies on (as a substituted drive does). Faulty lines are skipped and listed in
// problems().
class DriveTable {
public:
    enum class Origin { MountTable, PinnedMountPoint, PinnedFolder };
    struct Drive {
        QChar letter; // "A" to "Z"
        QString root; // host folder, ends in "/"
        Origin origin = Origin::MountTable;
        std::optional<QString> label; // as pinned
        std::optional<quint32> serial;
    };

    // configDir() + "drives.conf".
    static QString fileName();
    // The drives of this moment: /proc/self/mountinfo, the drive table file and /dev/disk.
    static DriveTable load();
    static DriveTable build(const MountTable &mounts, const QString &driveTableText,
                            const QString &udevDiskDir = QStringLiteral("/dev/disk"));

    // In the order of their letters.
    const QList<Drive> &drives() const { return m_drives; }
    // Lower-case letters are accepted; nullptr when there is no such drive.
    const Drive *drive(QChar letter) const;
    // German texts naming the faulty lines of the drive table file.
    const QStringList &problems() const { return m_problems; }

    // Every root ("C:\") followed by a NUL, in the order of the letters, as the system's drive strings.
    QString logicalDriveStrings() const;
    // Every root followed by a blank ("A:\ C:\ D:\ ").
    QString logicalDriveList() const;

    // True when the drive's size can be read; a pinned mount point with nothing mounted holds no medium.
    bool mediumPresent(QChar letter) const;
    // None without a medium.
    std::optional<VolumeInformation> volumeInformation(QChar letter) const;
    std::optional<DiskSpace> diskSpace(QChar letter) const;

    // True when the text starts with a drive letter (A to Z, either case) and a colon: "E:\SPIELE", "c:".
    static bool isDrivePath(const QString &text);
    // "E:\SPIELE\", "E:\", "e:" -> the host path ("/media/anna/CD/SPIELE/"); a trailing separator is
    // kept, ".." never leaves the drive's root. Empty for an unknown drive or a text without a letter.
    // A backslash inside a name (U+EF5C in a drive path, see storedFileName) is a backslash again.
    QString hostPath(const QString &drivePath) const;
    // The reverse: the drive with the longest root above the absolute host path; empty when the path
    // lies outside every drive. A backslash in a host path is part of a name and becomes U+EF5C.
    QString drivePath(const QString &hostPath) const;

private:
    bool holdsMedium(const Drive &drive) const;
    const MountTable::Mount *mountOf(const Drive &drive) const;

    MountTable m_mounts;
    QString m_udevDiskDir;
    QList<Drive> m_drives;
    QStringList m_problems;
};

} // namespace kv
