#pragma once

#include <QString>

namespace kv {

class DataSet;
class Table;

// One row of the file search (a file-list record or a row of the query result) as the commands on
// found files use it. Blank values are empty texts.
struct FoundFile {
    QString folder; // Verzeichnis: "E:\SPIELE\", ending in a backslash
    QString name;   // Dateiname
    QString extension;
    QString size; // Groesse as a decimal number
    QString label;
    QString serial; // VolID

    // The current record of an open data set with the six file-list fields.
    static FoundFile current(DataSet &rows);

    // "Verzeichnis: <folder>" CR LF "Größe: <size> Bytes".
    QString memo() const;
};

namespace foundfiles {

// Whether the catalogue has a record whose Name is the file's name, compared exactly; when it has, the
// catalogue stands on it.
bool locateInCatalogue(Table &catalogue, const FoundFile &file);

// Inserts a catalogue record (its after-insert rule runs first) and fills Name, Label, Serien_Nr and
// Memo from the file. The record stays pending.
void insertIntoCatalogue(Table &catalogue, const FoundFile &file);

} // namespace foundfiles
} // namespace kv
