#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace kv {

// The attribute bits of a folder entry, with the values the old file systems gave them.
namespace fileattr {
constexpr quint32 ReadOnly = 0x01;
constexpr quint32 Hidden = 0x02;
constexpr quint32 System = 0x04;
constexpr quint32 Directory = 0x10;
constexpr quint32 Archive = 0x20;
} // namespace fileattr

// One entry of a folder listing (DriveWalk).
struct FolderEntry {
    QByteArray nativeName; // the bytes the file system holds; open the entry with these
    quint32 attributes = 0;
    qint64 size = 0;          // a file's size in bytes; 0 for folders
    qint64 modifiedMsecs = 0; // since the epoch, in UTC
    bool symLink = false;     // a symbolic link to a file (size and time are the file's)

    // In UTC (toLocalTime() to show it); made when asked for: a scan lists every entry and stores no time.
    QDateTime modified() const { return QDateTime::fromMSecsSinceEpoch(modifiedMsecs, Qt::UTC); }

    // The name as the locale decodes it (decoded when asked for: a scan stores names in a form of its own).
    QString name() const { return QFile::decodeName(nativeName); }
    bool isFolder() const { return attributes & fileattr::Directory; }
    bool isHidden() const { return attributes & fileattr::Hidden; }
};

} // namespace kv
