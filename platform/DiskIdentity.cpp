/*
 * Reads a mounted file system's label and serial from the names of udev's by-label and by-uuid
 * links. lookUp finds, in each folder, the link that resolves to the mount's device, decodes its
 * name with decodeUdevName, then trims it with fitLabel or reduces it with serialFromUuid. A
 * missing folder or an unmatched device yields an empty name, which ends as an empty label and
 * serial 0.
 */
#include "platform/DiskIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kv {
namespace {

// Eleven characters, so fitLabel cuts "ABCDEFGHIJKLMN" to "ABCDEFGHIJK".
constexpr qsizetype labelCapacity = 11;

bool isDeviceNode(const struct stat &info)
{
    return S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode);
}

// The name of the first link in the folder that leads to the device.
QString linkNameFor(const QString &folder, dev_t device, const QString &canonicalSource)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Names come sorted, so when several links lead to the device the alphabetically first wins;
    // stat follows the link, so st_rdev is the number of the device node it points to.
    for (const QString &name : names) {
        const QString link = dir.filePath(name);
        struct stat info = {};
        if (::stat(QFile::encodeName(link).constData(), &info) == 0 && isDeviceNode(info) &&
            info.st_rdev == device)
            return name;
    }
    // File systems over several devices (btrfs) show an anonymous device number: match by path.
    if (canonicalSource.isEmpty())
        return {};
    for (const QString &name : names) {
        if (QFileInfo(dir.filePath(name)).canonicalFilePath() == canonicalSource)
            return name;
    }
    return {};
}

} // namespace

DiskIdentity DiskIdentity::lookUp(const QString &udevDiskDir, unsigned major, unsigned minor,
                                  const QString &source)
{
    DiskIdentity identity;
    const dev_t device = makedev(major, minor);
    // Only an absolute source such as a device path can be resolved; any other source leaves the
    // path fallback in linkNameFor off.
    const QString canonicalSource =
        source.startsWith(QLatin1Char('/')) ? QFileInfo(source).canonicalFilePath() : QString();
    const QString folder =
        udevDiskDir.endsWith(QLatin1Char('/')) ? udevDiskDir : udevDiskDir + QLatin1Char('/');
    identity.label =
        fitLabel(decodeUdevName(linkNameFor(folder + QStringLiteral("by-label"), device, canonicalSource)));
    identity.serial = serialFromUuid(
        decodeUdevName(linkNameFor(folder + QStringLiteral("by-uuid"), device, canonicalSource)));
    return identity;
}

quint32 DiskIdentity::serialFromUuid(const QString &uuid)
{
    static const QRegularExpression fatSerial(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
    static const QRegularExpression ntfsSerial(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    QString digits;
    // Example: "1A2B-3C4D" gives the digits "1A2B3C4D" and so 0x1A2B3C4D; a sixteen-digit NTFS id
    // keeps only its last eight digits.
    if (const auto match = fatSerial.match(uuid); match.hasMatch()) {
        digits = match.captured(1) + match.captured(2);
    } else if (ntfsSerial.match(uuid).hasMatch()) {
        digits = uuid.right(8);
    } else {
        // Any other UUID contributes its first eight hexadecimal digits in order, skipping dashes;
        // fewer than eight, as with an empty name, gives 0.
        for (const QChar c : uuid) {
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                digits.append(c);
            if (digits.size() == 8)
                break;
        }
        if (digits.size() < 8)
            return 0;
    }
    return digits.toUInt(nullptr, 16);
}

QString DiskIdentity::decodeUdevName(const QString &name)
{
    QByteArray bytes;
    const QByteArray raw = QFile::encodeName(name);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // An escape needs a backslash, an "x" and two more characters; when those two are not
        // hexadecimal the backslash is copied as it stands. Bytes are gathered before UTF-8
        // decoding, so an escaped multi-byte character comes back whole.
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw[i]);
    }
    return QString::fromUtf8(bytes);
}

QString DiskIdentity::serialText(quint32 serial)
{
    return QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

QString DiskIdentity::fitLabel(const QString &label)
{
    return label.left(labelCapacity);
}

} // namespace kv
