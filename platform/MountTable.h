#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

// The kernel's table of mounted file systems (/proc/self/mountinfo), read into plain values. The drive
// table takes its automatic drives from here and asks it whether a pinned mount point holds a medium.
class MountTable {
public:
    struct Mount {
        unsigned major = 0;
        unsigned minor = 0;
        QString root;       // the folder of the file system that is mounted (not "/" for bind mounts)
        QString mountPoint; // absolute, without a trailing "/" except for "/" itself
        QString fsType;
        QString source;
    };

    // Reads /proc/self/mountinfo; an unreadable table gives an empty one.
    static MountTable current();
    // Lines that are not mountinfo lines are skipped.
    static MountTable parse(const QByteArray &mountInfo);

    const QList<Mount> &mounts() const { return m_mounts; }

    // The mounts that stand for a drive: "/" first, then every real block device and network file
    // system in the order of their mount points, each device once; never pseudo file systems, bind
    // mounts of single folders or files, or read-only images of packaged programs.
    QList<Mount> driveMounts() const;

    // The mount whose mount point is exactly this absolute path (the last one mounted there wins).
    const Mount *mountAt(const QString &path) const;
    // The mount that holds this absolute path: the one with the longest mount point above it.
    const Mount *mountHolding(const QString &path) const;

private:
    QList<Mount> m_mounts;
};

} // namespace kv
