#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

namespace kv {

// The three 8-bit character sets of the program's byte files: Windows ANSI (1252) for its own text
// files and exports, DOS code page 850 for the dBase export and DOS code page 437 for FILES.BBS and
// FILE_ID.DIZ.
//
// Decoding never fails: every byte has a character. Bytes 0x00 to 0x7F are ASCII (control characters
// included, so CR, LF, TAB and NUL pass unchanged) in all three pages; the five bytes that 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control characters of the same value, so
// any byte file survives a read and a write unchanged.
//
// Encoding composes decomposed letters first (a + combining diaeresis becomes "ä"). A character that
// has no place in the target page is written as one "?" (one per character, also for characters outside
// the Basic Multilingual Plane and for lone surrogates); the rest of the text is always written.
class CodePage {
public:
    enum Id { Windows1252 = 1252, Dos850 = 850, Dos437 = 437 };

    static QString decode(Id page, QByteArrayView bytes);
    static QByteArray encode(Id page, QStringView text);
    // The same bytes added to the end of a buffer that writers keep, without a buffer of their own.
    static void append(Id page, QStringView text, QByteArray &bytes);
    static void append(Id page, QStringView text, std::string &bytes);
};

} // namespace kv
