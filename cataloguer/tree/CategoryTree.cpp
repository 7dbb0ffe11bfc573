#include "cataloguer/tree/CategoryTree.h"

#include "engine/SortCollation.h"

#include <QHash>

#include <algorithm>

namespace kv {

namespace {

// Names and categories as the tree shows them.
constexpr int ShownLength = 254;

} // namespace

QString upperAToZ(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

void CategoryTreeBuilder::add(const QString &name, const QString &category)
{
    if (category.isEmpty())
        return;
    m_entries.push_back({name, category, name.toUtf8()});
}

std::vector<CategoryTreeNode> CategoryTreeBuilder::build()
{
    // "Name" order decides which writing of a category comes first and the order of the children.
    const auto before = [](const Entry &a, const Entry &b) {
        return SortCollation::compare(a.sortKey, b.sortKey) < 0;
    };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), before))
        std::stable_sort(m_entries.begin(), m_entries.end(), before);

    // Each record is listed under its cut category. A record adds its category to the list when no
    // writing of it (a to z in any case) was listed before, or when the writing listed first is not
    // exactly the record's full category; that answer is the same for every record of one writing after
    // its first, so it is found once per writing.
    struct Group {
        QString text;
        QStringList children;
    };
    struct Writing {
        int group;
        bool listedAgain; // later records of this writing add it to the list again
    };
    std::vector<Group> groups;
    QHash<QString, int> groupOfShown;
    QHash<QString, QString> firstWriting; // a to z upper-cased -> the writing listed first
    QHash<QString, Writing> writings;     // full category -> what its records do
    std::vector<int> listed;              // groups, in the order the category list took them
    for (const Entry &entry : m_entries) {
        auto writing = writings.find(entry.category);
        if (writing == writings.end()) {
            const QString shown = entry.category.left(ShownLength);
            auto group = groupOfShown.constFind(shown);
            if (group == groupOfShown.constEnd()) {
                group = groupOfShown.insert(shown, int(groups.size()));
                groups.push_back({shown, {}});
            }
            const QString folded = upperAToZ(shown);
            auto first = firstWriting.constFind(folded);
            const bool firstOfItsKind = first == firstWriting.constEnd();
            if (firstOfItsKind)
                first = firstWriting.insert(folded, shown);
            const bool listedAgain = first.value() != entry.category;
            writing = writings.insert(entry.category, {group.value(), listedAgain});
            if (firstOfItsKind || listedAgain)
                listed.push_back(group.value());
        } else if (writing->listedAgain) {
            listed.push_back(writing->group);
        }
        groups[size_t(writing->group)].children.append(entry.name.left(ShownLength));
    }

    std::vector<QByteArray> keys;
    keys.reserve(groups.size());
    for (const Group &group : groups)
        keys.push_back(group.text.toUtf8());
    std::stable_sort(listed.begin(), listed.end(), [&keys](int a, int b) {
        return SortCollation::compareFolded(keys[size_t(a)], keys[size_t(b)]) < 0;
    });

    std::vector<CategoryTreeNode> nodes;
    nodes.reserve(listed.size());
    for (int group : listed)
        nodes.push_back({groups[size_t(group)].text, groups[size_t(group)].children});
    return nodes;
}

} // namespace kv
