#pragma once

#include <QChar>

// The drive test the cataloguer runs before it reads a medium, on the drive table of this moment.
namespace kv::drives {

// The upper-case letter; anything but "A" to "Z" (either case) raises kv::ConversionError
// "Not a valid drive ID".
QChar checkedLetter(QChar letter);

// True when the drive exists and its size can be read. Never shows anything; calls from the main
// thread and the scan workers are serialised.
bool mediumPresent(QChar letter);

} // namespace kv::drives
