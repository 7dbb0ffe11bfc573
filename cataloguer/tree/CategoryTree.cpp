#include "cataloguer/tree/CategoryTree.h"

#include "engine/SortCollation.h"

#include <QHash>

#include <algorithm>

namespace kv {

namespace {

// Names and categories as the tree shows them.
constexpr int ShownLength = 254;

bool nameBefore(const QByteArray &a, const QByteArray &b)
{
    return SortCollation::compare(a, b) < 0;
}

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
    const auto before = [](const Entry &a, const Entry &b) { return nameBefore(a.sortKey, b.sortKey); };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), before))
        std::stable_sort(m_entries.begin(), m_entries.end(), before);

    struct Listed {
        QString text;
        QByteArray key;
    };
    std::vector<Listed> listed;
    QHash<QString, QString> firstWriting; // a to z upper-cased -> the writing listed first
    QHash<QString, QStringList> children; // cut category -> cut names
    for (const Entry &entry : m_entries) {
        const QString shown = entry.category.left(ShownLength);
        const QString folded = upperAToZ(shown);
        const auto found = firstWriting.constFind(folded);
        if (found == firstWriting.constEnd()) {
            firstWriting.insert(folded, shown);
            listed.push_back({shown, shown.toUtf8()});
        } else if (found.value() != entry.category) {
            listed.push_back({shown, shown.toUtf8()});
        }
        children[shown].append(entry.name.left(ShownLength));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        return SortCollation::compareFolded(a.key, b.key) < 0;
    });

    std::vector<CategoryTreeNode> nodes;
    nodes.reserve(listed.size());
    for (const Listed &category : listed)
        nodes.push_back({category.text, children.value(category.text)});
    return nodes;
}

} // namespace kv
