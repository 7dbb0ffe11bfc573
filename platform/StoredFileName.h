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
//
// A drive path ("E:\SPIELE\", the file list's form) separates names with backslashes, which on Linux a
// name may hold as well: there the backslash inside a name is the escape of its byte, U+EF5C, so that a
// folder "a\b" is not read as "a" and "b". A name holding U+EF5C itself has those three bytes escaped one
// by one, as above; toNative gives the backslash for U+EF5C wherever it stands.
namespace kv::storedFileName {

QString fromNative(QByteArrayView bytes);
QByteArray toNative(QStringView text);

// A name (stored form) as a part of a drive path: each backslash becomes U+EF5C.
QString toDrivePathPart(QStringView name);
// The reverse, for a drive path whose separators are already gone: each U+EF5C becomes a backslash.
QString fromDrivePathPart(QStringView part);

} // namespace kv::storedFileName
