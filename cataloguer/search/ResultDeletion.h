#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace kv {
class DataSet;
class Table;
} // namespace kv

namespace kv::search {

// Deletes from the catalogue the records a query result stands for, one result row at a time. A row
// deletes the first record in the catalogue's current order that matches its thirteen values ("Name" to
// "Kategorie"): a text matches when the record's text begins with the row's, letters compared without
// regard to case; a number must be equal; an empty value matches an empty field only. The record goes
// through the catalogue's own deletion, so its events run (the undo copy among them).
//
// The records a row can reach are those whose name begins with the row's name. They are found in a list
// of the catalogue's names, read once and kept in an order of case-folded names, and then checked one by
// one through the catalogue's name index, so a row never costs a search of the whole table.
class ResultDeletion {
public:
    // Reads the catalogue's names (posting or dropping a pending record first, as any move would) and
    // puts the result on its first row. whileReading, when given, is called now and then meanwhile; when
    // it answers false the reading stops and no row remains to be walked.
    ResultDeletion(Table &catalogue, DataSet &result, const std::function<bool()> &whileReading = {});

    // Whether rows remain to be walked.
    bool rowsRemain() const;
    // Deletes the record of the current row, if there is one, and moves to the next row. True when a
    // record was deleted. An error of the deletion reaches the caller; the row then counts as walked.
    bool deleteCurrentRow();

    int deletedCount() const { return m_deleted; }

private:
    struct Name {
        QString key; // case-folded, the order of the list
        QString name;
        bool gone = false;
    };
    bool readNames(const std::function<bool()> &whileReading); // false when stopped
    std::vector<Name *> reachableFrom(const QString &rowName);
    bool catalogueRecordMatches(const QVariantList &row) const;

    Table &m_catalogue;
    DataSet &m_result;
    std::vector<Name> m_names;
    bool m_rowsRemain = false;
    int m_deleted = 0;
};

// The fold under which a record's text begins with a row's text, letters compared without regard to case.
QString caseFoldKey(const QString &text);

} // namespace kv::search
