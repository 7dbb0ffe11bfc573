#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The check file "kv32list.chk" in the program folder: one line per medium scanned from the scan
// window, the volume label followed directly by the serial number's eight upper-case hexadecimal
// digits, lines ended by CR LF, in the order the media were first scanned. UTF-8, so any label the
// system reports is kept as it is. Lines compare exactly and case-sensitively; a reader takes the last
// eight characters as the serial number.
//
// One object per scan (ScanListFile). The look-up and each append open the file and close it again, so
// nothing stays open between them. Failures to read or write leave the scan going (the medium may stay
// unregistered).
class CheckFile {
public:
    // ProgramDir + "kv32list.chk".
    static QString path();
    // The medium's line (without its line end).
    static QString line(const QString &label, const QString &serialText);
    // The lines of the check file in order; empty when it is missing or cannot be read.
    static QStringList readLines();
    // Label and serial number of a line: everything before the last eight characters, and those.
    static QString labelOf(const QString &line);
    static QString serialOf(const QString &line);

    // Creates the file empty when it is missing, reads every line and tells whether the medium's line
    // is among them.
    bool FindInCheckFile(const QString &label, const QString &serialText);
    // Appends the medium's line.
    void AppendToCheckFile(const QString &label, const QString &serialText);
    // Ends the scan's use of the file: nothing is held open, so nothing is left to do.
    void CloseCheckFile() {}
};

} // namespace kv
