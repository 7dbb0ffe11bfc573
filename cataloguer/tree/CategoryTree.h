#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

// A top node of the category tree: a category and the names of its records in "Name" order.
struct CategoryTreeNode {
    QString text;
    QStringList children;
};

// Builds the category tree of a catalogue from its records grouped by category, without walking the
// records once per category. The tree is the one the old two-step build gave: names and categories are
// cut to 254 characters; a category is listed once per writing, where writings that differ only in the
// case of a to z count as one unless a later record (in "Name" order) carries a writing other than the
// first one found; the list is sorted without regard to case (equal ones in the order they were found);
// each listed category gets the records whose cut category is exactly its text. So "Spiele, SPIELE,
// SPIELE" lists SPIELE twice, and a category of 255 characters (never equal to its cut text) is listed
// once for every record that carries it.
class CategoryTreeBuilder {
public:
    // One record; one with an empty category is skipped.
    void add(const QString &name, const QString &category);
    // The records of one category: their names as a JSON array of strings in UTF-8, in any order (as
    // SQLite's json_group_array gives them). kv::Error for a text that is no such array.
    void addJsonNames(const QString &category, const QByteArray &jsonArray);
    std::vector<CategoryTreeNode> build();

private:
    struct Name {
        QString text;
        QByteArray key; // UTF-8, for the "Name" order
    };
    struct Group {
        QString category;
        std::vector<Name> names;
    };
    Group &groupOf(const QString &category);

    std::vector<Group> m_groups;
    QHash<QString, int> m_groupOf;
    std::vector<QByteArray> m_buffers; // the JSON texts the keys point into
};

// The letters a to z in upper case, every other character as it is.
QString upperAToZ(const QString &text);

} // namespace kv
