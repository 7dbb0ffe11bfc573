/*
 * Maps a path whose parts show U+FFFD back to the stored form by reading each such part's folder
 * with opendir/readdir and matching entries by their decoded name. storedFileName converts the
 * bytes at both ends, and any doubt leaves the input unchanged.
 */
#include "platform/ShownFileName.h"

#include "platform/StoredFileName.h"

#include <QFile>
#include <QStringList>
#include <dirent.h>

namespace kv::shownFileName {

QString toStored(const QString &shown)
{
    if (!shown.contains(QChar::ReplacementCharacter))
        return shown;
    const QStringList parts = shown.split(u'/');
    QString stored;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (part.contains(QChar::ReplacementCharacter)) {
            const QByteArray folder =
                storedFileName::toNative(stored.isEmpty() ? QStringLiteral("/") : stored);
            DIR *dir = ::opendir(folder.constData());
            if (!dir)
                return shown;
            // Every fitting entry is counted, so two different byte names that decode to the same
            // shown text leave the path as it was rather than picking one.
            int fits = 0;
            while (const dirent *entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (QFile::decodeName(name) == part) {
                    ++fits;
                    part = storedFileName::fromNative(name);
                }
            }
            ::closedir(dir);
            if (fits != 1)
                return shown;
        }
        stored += (i > 0 ? QStringLiteral("/") : QString()) + part;
    }
    return stored;
}

} // namespace kv::shownFileName
