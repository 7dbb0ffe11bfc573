#pragma once

#include <QString>

#include <functional>

namespace kv {

// The characters a description keeps, in order: CR, LF, the blank, "!" to "&", "(" to "?", "A" to "Z",
// the backslash, the underscore and "a" to "z". Everything else goes: the apostrophe, "@", "[", "]",
// "^", the back quote, "{", "|", "}", "~", the other control characters, and every character from code
// 127 up (umlauts, "ß", line drawing).
QString FilterDescriptionChars(const QString &text);

// A FILES.BBS list as mailboxes kept them, read by the old rules. An entry starts at a line whose first
// character is a letter: the name runs from it to the first blank (a line without a blank continues the
// name on the next line; the end of the file ends it), the rest of that line is the first description
// line, and every following line that starts with a blank is a further one. Each description line is
// filtered, trimmed of blanks and added as a blank, the text and CR LF. Any other line (a digit, a
// blank, "|", an empty line, a title) is skipped. Line ends are CR LF, LF or CR.
class FilesBbsReader {
public:
    struct Callbacks {
        std::function<void(const QString &name, const QString &description)> entry;
        std::function<void()> step;          // the progress bar's steps, as the old reader made them
        std::function<bool()> stopRequested; // asked before each entry; true ends the reading
    };

    // text: the whole list, decoded from code page 437.
    static void read(const QString &text, const Callbacks &callbacks);
    // The number of lines, a last line without its line end counted.
    static int lineCount(const QString &text);
    // Where a list cut after length characters ends with whole entries: after the last line end that
    // is followed by a line that is no description line (one not starting with a blank). text holds at
    // least one character beyond length when there is one, to tell that; 0 when no entry is whole.
    static qsizetype wholeEntriesLength(const QString &text, qsizetype length);
};

} // namespace kv
