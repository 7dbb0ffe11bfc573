#pragma once

#include <QString>

// File-name rules on "/" paths: a folder part always ends in the separator, an extension starts at its
// dot. Linux has no short (8.3) names, so the long form of a path is the path itself and the short form
// is empty.
namespace kv::paths {

QString extractFilePath(const QString &path); // up to and including the last "/"
QString extractFileName(const QString &path); // after the last "/"
QString extractFileExt(const QString &path);  // from the last "." of the name on, or empty
QString changeFileExt(const QString &path, const QString &extension);
QString includeTrailingSeparator(const QString &folder);
QString excludeTrailingSeparator(const QString &folder);
QString longPathName(const QString &path);
QString shortPathName(const QString &path);

} // namespace kv::paths
