#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names on Linux are bytes, and a scan stores them as text in tables that keep UTF-8 (SQLite turns
// a lone surrogate into U+FFFD, so the usual escape does not survive there). This text form does: a
// name that is valid UTF-8 reads as its text; each byte of a name that is not valid UTF-8 becomes the
// private-use character U+EF00 + byte (U+EF80 to U+EFFF), so the name can be stored, shown, searched
// and turned back into the very same bytes. The three bytes that would spell one of these private-use
// characters in UTF-8 are escaped the same way, so the mapping is exact both ways for every name.
namespace kv::storedFileName {

QString fromNative(QByteArrayView bytes);
QByteArray toNative(QStringView text);

} // namespace kv::storedFileName
