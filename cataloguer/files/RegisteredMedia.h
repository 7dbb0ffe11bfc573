#pragma once

#include <QString>
#include <QStringList>

namespace kv::registeredmedia {

// The media registered in the check file "kv32list.chk" as the removal dialog lists them, and the
// rewriting of that file without one medium.

// A check-file line as a list line: " - " before its last eight characters (the serial number), so
// "TOOLS0A1B2C3D" reads "TOOLS - 0A1B2C3D" and a line of eight characters or fewer starts with " - ".
QString listLine(const QString &checkLine);
// The list line back: without its eleventh, tenth and ninth characters counted from the end.
QString checkLineOf(const QString &listLine);

// Rewrites the check file without every line that equals `line` exactly, keeping the others in their
// order. The new contents are written beside the file and put in its place in one step, so the check
// file is never missing or half written. A missing check file holds nothing to remove. kv::Error with
// a German message when it cannot be read or written. Returns how many lines were removed.
int removeFromCheckFile(const QString &line);

} // namespace kv::registeredmedia
