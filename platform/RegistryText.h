#pragma once

#include "platform/RegistryNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

// The text form of a hive: UTF-8, one line per key header or value, in the spirit of a registry export.
//
//   Kelvarimondex/32 Registry Version 1
//
//   []                                          the hive's root key (only written when it has values)
//   [Software\Kelvarimondex/32 für Windows]     a key: its path from the root, names separated by "\"
//   @="Kelvarimondex/32 DB-Datei"               the default (unnamed) value
//   "DatenbankPfad"="C:\\Temp\\"                a string (REG_SZ)
//   "Pfad"=expand:"%HOME%\\kv32"                an expandable string
//   "Zahl"=dword:0000002a                       a number (DWORD), 1 to 8 hexadecimal digits
//   "Daten"=hex:01,ff,00                        binary data, two hexadecimal digits per byte (may be empty)
//   "Liste"=multi:"eins","zwei"                 a multi-string (may be empty: multi:)
//   ; a comment
//
// Quoted texts escape \" \\ \n \r \t and write other control characters and lone surrogate halves as
// \uXXXX, so every text round-trips exactly; everything else stands as it is. A key line names its key
// raw (key names hold neither "\" nor control characters). Blank lines and lines starting with ";" are
// skipped and not kept; a key's parents exist without lines of their own. A key or a value named twice,
// an unknown type, a bad escape or anything else the grammar does not allow makes the whole file
// damaged: parse() refuses it rather than guessing.
class RegistryText {
public:
    static const char *const headerLine;

    // fileName only names the file in the error. Empty contents are an empty hive. Raises kv::Error
    // naming the file and the line when the text is damaged.
    static std::unique_ptr<RegistryNode> parse(const QByteArray &contents, const QString &fileName);
    // What a damaged text still holds: every damaged line is skipped (with the values of a damaged key
    // line) and named in problems in the words of parse(); everything else is read. For a program that
    // runs on what it can read, never for a change that is written back.
    static std::unique_ptr<RegistryNode> parseReadable(const QByteArray &contents, const QString &fileName,
                                                       QStringList &problems);
    static QByteArray format(const RegistryNode &root);
};

} // namespace kv
