#pragma once

#include <QString>

namespace kv {

// Takes kv32's entries under HKEY_CLASSES_ROOT away as far as they are this installation's, in one change
// of the hive: each entry whose value is exactly what the kv32 in programDir writes at every start, and
// the keys that leaves empty. The extensions and the class's description name no program: they go with
// the class's commands, and stay while a command of the class names another installation's kv32 (one
// that ran last). Other programs' keys and values stay. False when the hive cannot be changed.
bool removeExplorerEntries(const QString &programDir);

} // namespace kv
