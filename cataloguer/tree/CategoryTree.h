#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

// A top node of the category tree: a category and the names of its records in "Name" order.
struct CategoryTreeNode {
    QString text;
    QStringList children;
};

// Builds the category tree of a catalogue in one pass over its records. The tree is the one the old
// two-step build gave: names and categories are cut to 254 characters; a category is listed once per
// writing, where writings that differ only in the case of a to z count as one unless a later record
// carries a writing other than the first one found; the list is sorted without regard to case (equal
// ones in the order they were found); each listed category gets the records whose cut category is
// exactly its text. So "Spiele, SPIELE, SPIELE" lists SPIELE twice, and a category of 255 characters
// (never equal to its cut text) is listed once for every record that carries it.
class CategoryTreeBuilder {
public:
    // Records in any order; one with an empty category is skipped.
    void add(const QString &name, const QString &category);
    std::vector<CategoryTreeNode> build();

private:
    struct Entry {
        QString name;
        QString category;
        QByteArray sortKey; // the full name, for the "Name" order
    };
    std::vector<Entry> m_entries;
};

// The letters a to z in upper case, every other character as it is.
QString upperAToZ(const QString &text);

} // namespace kv
