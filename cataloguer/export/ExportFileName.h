#pragma once

#include <QString>

namespace kv::exportName {

// The name an export's save dialog starts with: the catalogue file's name without its folder and
// without its last three characters ("/daten/KATALOG.db" gives "KATALOG").
QString presetFrom(const QString &catalogueFile);

// The chosen name with the export's extension (".TXT", ".HTML", ".DBF") appended unless its own
// extension is that one in any case: liste.txt stays, liste.lst becomes liste.lst.TXT.
QString withExtension(const QString &chosen, const QString &extension);

} // namespace kv::exportName
