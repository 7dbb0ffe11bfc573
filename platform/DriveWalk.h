#pragma once

#include "platform/FolderEntry.h"

#include <QList>
#include <QString>

#include <sys/types.h>

namespace kv {

// Lists the folders of one drive so that a walk never leaves it: folders on which another file system
// is mounted are left out of every listing, and so are symbolic links to folders (they may lead off the
// drive or round in a circle). Every folder entry of a listing can therefore be walked. A symbolic link
// to a file stays when its file lies on this drive (below the root, on its file system) and then shows
// that file's size; a link to a file elsewhere is left out, and one that leads nowhere stays with size 0.
//
// A listing holds every other entry, hidden ones included, in the order the file system gives them.
// Hidden are names starting with "." and, on FAT media, entries with the hidden attribute; read-only are
// entries their owner may not write; FAT media also give their system and archive attributes.
class DriveWalk {
public:
    // Raises kv::Error when the root folder cannot be examined.
    explicit DriveWalk(const QString &root);

    const QString &root() const { return m_root; }

    // The entries of a folder of this drive (without "." and ".."); the listing is closed before this
    // returns. Raises kv::Error when the folder cannot be read, also when its entries cannot be examined
    // (a folder that may be listed but not entered).
    QList<FolderEntry> list(const QString &folder) const;
    // Where a listed folder comes from: any folder, or a folder entry of a listing of this walk, which
    // lies on the drive's own file system (its kind is then not asked again).
    enum class Origin { Any, Listing };
    // The same for a folder named by its bytes (names that are not valid in the locale's encoding).
    QList<FolderEntry> listNative(const QByteArray &nativeFolder, Origin origin = Origin::Any) const;

private:
    bool onThisDrive(const QByteArray &folder, const char *name, dev_t device) const;

    QString m_root;
    QByteArray m_canonicalRoot; // ends in "/"
    dev_t m_device = 0;
    bool m_fat = false; // the drive's file system keeps FAT attributes
};

} // namespace kv
