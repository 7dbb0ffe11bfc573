#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes. A name that is valid UTF-8 reads as its text; each byte that is not
// stands for itself as a lone surrogate (U+DC80 + byte), so such a name can be shown, stored (the
// registry keeps lone surrogates) and turned back into the very same bytes. Qt's own file classes
// replace such bytes and can no longer find the file: open names that may hold them with encode().
namespace kv::nativeNames {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &name);

} // namespace kv::nativeNames
