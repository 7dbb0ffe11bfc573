/*
 * Derives an export's file names: the save dialog's preset from the catalogue file, and the chosen
 * name with the format's extension.
 */
#include "cataloguer/export/ExportFileName.h"

#include "platform/Paths.h"

namespace kv::exportName {

QString presetFrom(const QString &catalogueFile)
{
    const QString name = paths::extractFileName(catalogueFile);
    // qMax keeps a name shorter than three characters from giving a negative length: "ab" gives
    // "".
    return name.left(qMax<qsizetype>(0, name.size() - 3));
}

QString withExtension(const QString &chosen, const QString &extension)
{
    if (paths::extractFileExt(chosen).compare(extension, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + extension;
}

} // namespace kv::exportName
