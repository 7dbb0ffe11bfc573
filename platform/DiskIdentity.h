#pragma once

#include <QString>

namespace kv {

// The label and serial number of a mounted file system as udev names them in /dev/disk/by-label and
// /dev/disk/by-uuid, turned into what a Windows program reads as volume information.
class DiskIdentity {
public:
    QString label;      // at most 11 characters, possibly empty
    quint32 serial = 0; // 0 when the file system has no identity

    // Looks up the device of a mount (by device number, else by the path of its source) below udev's
    // disk folder; a device without links gives an empty label and serial 0.
    static DiskIdentity lookUp(const QString &udevDiskDir, unsigned major, unsigned minor,
                               const QString &source);

    // The serial as the file system defines it where it has a 32-bit one: FAT and exFAT ("1A2B-3C4D"),
    // NTFS (sixteen digits, of which Windows shows the low eight); otherwise the first eight hexadecimal
    // digits of the UUID; otherwise 0.
    static quint32 serialFromUuid(const QString &uuid);
    // udev writes unsafe characters of a name as \xNN escapes.
    static QString decodeUdevName(const QString &name);
    // Eight upper-case hexadecimal digits.
    static QString serialText(quint32 serial);
    // What a label buffer of twelve characters holds.
    static QString fitLabel(const QString &label);
};

} // namespace kv
