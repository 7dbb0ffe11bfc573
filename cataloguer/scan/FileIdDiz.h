#pragma once

#include "platform/Unpacker.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv::fileIdDiz {

// The archive kinds whose FILE_ID.DIZ a scan reads, tested in this order.
enum class ArchiveKind { Zip, Arj, Lzh, Arc, Rar };

// The kind of an archive by its extension, compared in upper case; nothing for other files.
std::optional<ArchiveKind> archiveKind(const QString &extension);

// How the unpacker is told the archive: its file name when it has at most 12 characters, otherwise the
// name cut to 12 (the system has no short names to give).
QString archiveArgument(const QString &fileName);

// The DOS command line for the kind: "pkunzip.exe -e -o " + argument + " file_id.diz c:\temp" and so on.
QString commandLine(ArchiveKind kind, const QString &argument);

// The most of a FILE_ID.DIZ that is read (the format allows ten lines of 45 characters): the size up to
// which the unpacker extracts one.
constexpr qint64 maximumSize = Unpacker::DescriptionSizeLimit;

// The description from a FILE_ID.DIZ: code page 437, each line filtered, trimmed and ended by CR LF.
QString descriptionFrom(const QByteArray &bytes);

} // namespace kv::fileIdDiz
