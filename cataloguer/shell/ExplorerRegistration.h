#pragma once

#include <QString>

namespace kv {

class Registry;

// The Explorer's context-menu commands for drives and folders and the file class of ".kv" and ".db",
// written under HKEY_CLASSES_ROOT at every start so that they name the folder the program last ran from.
// The commands name the program file programDir + "kv32".
namespace explorerRegistration {

// Switches the registry object to HKEY_CLASSES_ROOT (closing its current key) and writes every entry,
// each key taken from the root and created when missing, in one change of the hive. Raises kv::Error when
// they cannot be written; none is written then.
void write(Registry &registry, const QString &programDir);

} // namespace explorerRegistration
} // namespace kv
