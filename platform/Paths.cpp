/*
 * Splits and rebuilds "/"-separated paths with plain string searches; the long form of a path is
 * the path itself and the short form is empty.
 */
#include "platform/Paths.h"

namespace kv::paths {

QString extractFilePath(const QString &path)
{
    // With no "/" in the path, lastIndexOf gives -1, so the folder part is empty and
    // extractFileName returns the whole path.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extractFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extractFileExt(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last "/" belongs to a folder, so "a.b/c" has no extension.
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return {};
    return path.mid(dot);
}

QString changeFileExt(const QString &path, const QString &extension)
{
    const QString ext = extractFileExt(path);
    return path.left(path.size() - ext.size()) + extension;
}

QString includeTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString excludeTrailingSeparator(const QString &folder)
{
    // The root "/" keeps its separator.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        return folder.chopped(1);
    return folder;
}

QString longPathName(const QString &path)
{
    return path;
}

QString shortPathName(const QString &)
{
    return {};
}

} // namespace kv::paths
