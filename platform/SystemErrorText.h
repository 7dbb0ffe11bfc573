#pragma once

#include <QString>

namespace kv {

// What a failed system call's error number means, as a German sentence for the user ("Zugriff
// verweigert.").
QString systemErrorText(int errorNumber);

} // namespace kv
