#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace kv {

class Field;
class KvReader;
class Table;
struct KvRecord;

// Turns the records of a KV file into catalogue records of an open catalogue table: the record of the
// same name (exactly, case-sensitive) is edited, any other name appended; the stored fields overwrite
// the record's fields one by one and the fields a record does not carry keep their values (in a new
// record: what the table's insert event gave them). The table's own record events run for each record.
class KvCatalogueReader {
public:
    // freshTable: the table held no record when the read began (a catalogue made for this file), so a
    // name is looked up among the records this read has written instead of in the whole table.
    KvCatalogueReader(Table &table, bool freshTable);

    // Reads every record up to the end of the file, posting each one, and calls step after each. On a
    // failure the record being filled is dropped (its edit cancelled), the records posted before stay,
    // and the error goes to the caller.
    void readAll(KvReader &reader, quint8 format, const std::function<void()> &step);

private:
    struct Fields;
    void place(const QString &name);
    void fill(const KvRecord &record, quint8 format, const Fields &fields);

    Table &m_table;
    bool m_freshTable;
    QHash<QString, qint64> m_written; // name -> bookmark, for a fresh table
};

} // namespace kv
