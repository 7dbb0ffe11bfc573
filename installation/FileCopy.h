#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kv::fileCopy {

using Transform = std::function<QByteArray(const QByteArray &contents)>;

// Copies source over destination: the copy is written beside it under a temporary name and renamed
// over it, so a running program keeps the file it started from and nobody ever sees half a copy. The
// copy gets the source's permission bits. transform, when given, changes the contents on the way.
// Returns an empty text on success, otherwise what failed.
QString replaceFile(const QString &source, const QString &destination, const Transform &transform = {});

} // namespace kv::fileCopy
