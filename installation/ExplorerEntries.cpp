/*
 * Removes this installation's kv32 entries from HKEY_CLASSES_ROOT inside a single
 * RegistryHive::update. product::explorerEntries gives the key/value pairs for programDir. Pairs
 * whose value starts with programDir are removed first, each only when the registry still holds
 * exactly that value. Pairs naming no program are removed afterwards, but only if no command key
 * of the file class still holds a default.
 */
#include "installation/ExplorerEntries.h"

#include "platform/Product.h"
#include "platform/RegistryHive.h"

#include <algorithm>
#include <exception>

namespace kv {
namespace {

// Removes the key's default value when it is exactly value, and the keys that leaves empty.
bool removeDefault(RegistryNode &root, const QString &key, const QString &value)
{
    const QStringList path = key.split(QLatin1Char('\\'));
    RegistryNode *node = root.find(path);
    // Only a String default equal to value counts. A value written by another program or another
    // kv32 stays, and false reports that nothing changed.
    const RegistryValue *current = node ? node->value(QString()) : nullptr;
    if (!current || current->type != RegistryType::String || current->text != value)
        return false;
    node->removeValue(QString());
    root.removeEmptyKeys(path);
    return true;
}

} // namespace

bool removeExplorerEntries(const QString &programDir)
{
    const auto entries = product::explorerEntries(programDir);
    const auto namesProgram = [&](const QString &value) {
        // An empty programDir must name nothing, since every string starts with the empty one;
        // otherwise every entry would count as ours.
        return !programDir.isEmpty() && value.startsWith(programDir);
    };
    try {
        RegistryHive(RootKey::ClassesRoot).update([&](RegistryNode &root) {
            bool changed = false;
            // changed is ORed in after the call, so removeDefault still runs for every entry once
            // changed is true.
            for (const auto &[key, value] : entries)
                if (namesProgram(value))
                    changed = removeDefault(root, key, value) || changed;
            // A command of the class that is left names another kv32: the class is that one's now.
            const bool classInUse = std::any_of(entries.begin(), entries.end(), [&](const auto &entry) {
                const QStringList path = entry.first.split(QLatin1Char('\\'));
                const RegistryNode *key = root.find(path);
                // A program-naming key of the class that still has a default after the first pass
                // held a different value, so it names another installation.
                return namesProgram(entry.second) && path.first() == product::fileClass() && key &&
                       key->value(QString());
            });
            if (classInUse)
                return changed;
            for (const auto &[key, value] : entries)
                if (!namesProgram(value))
                    changed = removeDefault(root, key, value) || changed;
            return changed;
        });
        // Returns true even when nothing changed: the result tells only whether the hive could be
        // updated.
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace kv
