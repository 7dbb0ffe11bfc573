#include "platform/MountTable.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace kv {
namespace {

// File systems that reach a server: they have no block device but are real media to the user.
bool isNetworkFileSystem(const QString &type)
{
    static const QSet<QString> types = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),       QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"),      QStringLiteral("ncpfs"),
        QStringLiteral("afs"),   QStringLiteral("ceph"),       QStringLiteral("9p"),
        QStringLiteral("davfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.glusterfs"),
    };
    return types.contains(type);
}

// The kernel writes blanks, tabs, newlines and backslashes in paths as octal escapes (\040).
QString unescape(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(c);
    }
    return QFile::decodeName(bytes);
}

bool isBelowOrAt(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

MountTable MountTable::current()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files in /proc report no size: read until the end.
    return parse(file.readAll());
}

MountTable MountTable::parse(const QByteArray &mountInfo)
{
    MountTable table;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional fields...] - type source options
        const qsizetype separator = fields.indexOf("-");
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() != 2)
            continue;
        Mount mount;
        bool majorOk = false;
        bool minorOk = false;
        mount.major = device[0].toUInt(&majorOk);
        mount.minor = device[1].toUInt(&minorOk);
        mount.root = unescape(fields[3]);
        mount.mountPoint = unescape(fields[4]);
        mount.fsType = unescape(fields[separator + 1]);
        mount.source = unescape(fields[separator + 2]);
        if (!majorOk || !minorOk || !mount.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        if (mount.mountPoint.size() > 1 && mount.mountPoint.endsWith(QLatin1Char('/')))
            mount.mountPoint.chop(1);
        table.m_mounts.append(mount);
    }
    return table;
}

QList<MountTable::Mount> MountTable::driveMounts() const
{
    QList<Mount> candidates;
    const Mount *rootMount = mountAt(QStringLiteral("/"));
    for (const Mount &mount : m_mounts) {
        if (mount.mountPoint == QLatin1String("/"))
            continue;
        // A mount covered by a later one at the same place cannot be reached.
        if (mountAt(mount.mountPoint) != &mount)
            continue;
        const bool blockDevice = mount.source.startsWith(QLatin1String("/dev/"));
        if (!blockDevice && !isNetworkFileSystem(mount.fsType))
            continue;
        // Packaged programs come as compressed read-only images, one mount each.
        if (mount.fsType == QLatin1String("squashfs"))
            continue;
        // Bind mounts show a folder or file of a file system that is already there; btrfs names its
        // subvolumes the same way, and each is a volume of its own.
        if (mount.root != QLatin1String("/") && mount.fsType != QLatin1String("btrfs"))
            continue;
        candidates.append(mount);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Mount &a, const Mount &b) { return a.mountPoint < b.mountPoint; });

    QList<Mount> drives;
    QSet<QPair<unsigned, unsigned>> devices;
    if (rootMount) {
        drives.append(*rootMount);
        devices.insert({rootMount->major, rootMount->minor});
    }
    for (const Mount &mount : candidates) {
        // The same file system mounted a second time is the same drive.
        if (devices.contains({mount.major, mount.minor}))
            continue;
        devices.insert({mount.major, mount.minor});
        drives.append(mount);
    }
    return drives;
}

const MountTable::Mount *MountTable::mountAt(const QString &path) const
{
    for (qsizetype i = m_mounts.size() - 1; i >= 0; --i) {
        if (m_mounts[i].mountPoint == path)
            return &m_mounts[i];
    }
    return nullptr;
}

const MountTable::Mount *MountTable::mountHolding(const QString &path) const
{
    const Mount *best = nullptr;
    for (qsizetype i = m_mounts.size() - 1; i >= 0; --i) {
        const Mount &mount = m_mounts[i];
        if (isBelowOrAt(path, mount.mountPoint) &&
            (!best || mount.mountPoint.size() > best->mountPoint.size()))
            best = &mount;
    }
    return best;
}

} // namespace kv
