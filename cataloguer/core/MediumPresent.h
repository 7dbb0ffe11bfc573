#pragma once

#include <QChar>

// True when the drive holds a readable medium, on the drive table of this moment; never shows anything.
// Lower-case letters are accepted; a character that is no letter raises kv::ConversionError
// "Not a valid drive ID". Serialised between the main thread and the scan workers.
bool MediumPresent(QChar letter);
