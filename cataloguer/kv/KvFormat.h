#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// The byte layout of KV catalogue files: a 23-byte header followed by records up to the end of the file.
// Texts are single bytes in code page 1252; a short text is a length byte and that many bytes.
namespace kv::kvformat {

constexpr int HeaderSize = 23;
constexpr int CountOffset = 9;
constexpr int CountDigits = 5;
constexpr int FormatOffset = 22;
constexpr quint8 CurrentFormat = 14; // every field but the picture
constexpr quint8 OlderFormat = 13;   // name, medium type as ten bytes, medium number, memo

constexpr int MediumNumberWidth = 5;
constexpr int OldMediumTypeWidth = 10;

// The writer's longest texts, in characters.
constexpr int LongTextMax = 254; // name, memo, category, status
constexpr int SetNumberMax = 5;  // number of media, place in the set
constexpr int SerialMax = 8;
constexpr int LabelMax = 11;
constexpr int SizeMax = 15; // total size, free space
constexpr int DateTimeMax = 25;

// The header of a file written now: version 3.20, the date and time, the record count as five digit
// values (a longer count keeps its first five digits), eight reserved zero bytes and format 14.
QByteArray encodeHeader(const QDateTime &when, qint64 recordCount);

// The record count of a header: its five digit values written one after another in decimal and read as
// one number. The bytes may hold any value, so "12" in the first byte counts as the digits 1 and 2.
qint64 decodeRecordCount(QByteArrayView header);

// "DISKETTE" for 1 up to "NETZWERK" for 6; nothing for every other code.
std::optional<QString> mediumTextOf(quint8 code);
// The code of a medium type: its first ten characters with a to z in upper case equal to a table text,
// else 1 (also for an empty text).
quint8 mediumCodeOf(const QString &mediumType);

// The five stored characters of a medium number read as a whole number: leading blanks, an optional
// sign, then digits up to the first other character; 0 without digits.
qint64 parseMediumNumber(QByteArrayView stored);
// The number right-aligned in five characters, of which the first five are kept ("-12345" loses its 5).
QByteArray formatMediumNumber(qint64 number);

// Number of media and place in the set: an empty text or one that is no whole number gives 0.
qint64 parseSetNumber(const QString &text);

} // namespace kv::kvformat
