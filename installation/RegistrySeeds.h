#pragma once

#include <QList>
#include <QString>

namespace kv {

class Registry;

// What setup writes to the registry, all as strings, in the order written.
struct RegistrySeed {
    QString name;
    QString value;
};

struct RegistrySeedKey {
    QString key; // from the root
    QList<RegistrySeed> values;
};

namespace registrySeeds {

// The cataloguer's settings under HKEY_CURRENT_USER: its own defaults, except that the background
// scan and the hidden-file rule start off and the database folder is the old "C:\Temp\" (which kv32
// reads as its data folder).
const RegistrySeedKey &settings();
// The database engine's configuration under HKEY_LOCAL_MACHINE, exactly as the engine expects it
// (its own fixed paths, in long and short form; the target folder plays no part).
const QList<RegistrySeedKey> &engineConfiguration();

// Opens each key (creating it and its parents) on the registry's current root and writes its values,
// each replacing one of that name; values the seeds do not name stay. Stops at the first key or value
// that cannot be written by raising kv::Error; what was written before stays.
void write(Registry &registry, const QList<RegistrySeedKey> &keys);

} // namespace registrySeeds
} // namespace kv
