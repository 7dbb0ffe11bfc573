#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The two list files of the program folder, "KATLIST.TXT" (categories) and "STATLIST.TXT" (states):
// Windows ANSI text, one entry per line. Readers accept CR LF, a lone CR and a lone LF as line ends and
// stop at a NUL byte; a last line end gives no empty entry, an empty line inside gives an empty entry.
class ListFile {
public:
    enum Kind { Categories, States };

    // ProgramDir + "KATLIST.TXT" or "STATLIST.TXT".
    static QString fileName(Kind kind);

    // The entries in file order. kv::Error "Kann Datei <path> nicht öffnen" when the file cannot be read.
    static QStringList readEntries(const QString &path);

    // The whole text for editing: every line end becomes "\n" (one entry per line of a text box), the
    // text ends at a NUL byte. The same error as readEntries.
    static QString readText(const QString &path);

    // Writes an edited text back, each "\n" as CR LF, in place of the existing file; the file is replaced
    // whole or not at all. kv::Error "Kann Datei <path> nicht erstellen" when it cannot be written or no
    // longer exists (the program never creates a list file).
    static void writeText(const QString &path, const QString &text);
};

} // namespace kv
