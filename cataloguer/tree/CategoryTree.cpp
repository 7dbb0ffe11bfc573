/*
 * Turns records grouped by category into the top nodes of the category tree. Records come one at a
 * time through add, or a whole category at once as a JSON array of names through addJsonNames;
 * both fill one Group of Name entries per exact category text. build drops empty groups and sorts
 * each group by the collation of its UTF-8 keys. It then picks which writings of a category are
 * listed and how often, sorts that listing, and gives each listed text the merged names of every
 * group that cuts to it.
 */
#include "cataloguer/tree/CategoryTree.h"

#include "engine/SortCollation.h"
#include "platform/Error.h"

#include <algorithm>

namespace kv {

namespace {

// Names and categories as the tree shows them.
constexpr int ShownLength = 254;

// The "Name" order: SortCollation's comparison of the UTF-8 keys, used as a strict less-than for
// sorting and merging.
bool keyBefore(const QByteArray &a, const QByteArray &b)
{
    return SortCollation::compare(a, b) < 0;
}

// Every malformed JSON input ends in this kv::Error; names already pushed into the group before
// the fault stay there.
[[noreturn]] void notAnArray()
{
    throw Error(QStringLiteral("Die Namen einer Kategorie sind nicht lesbar."));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    notAnArray();
}

// One JSON string with escapes, from just after its opening quote; pos ends after the closing quote.
QString escapedString(const QByteArray &json, qsizetype &pos)
{
    QString text;
    // Runs of plain bytes are appended whole as UTF-8, from plainStart up to the next quote or
    // backslash.
    qsizetype plainStart = pos;
    while (true) {
        if (pos >= json.size())
            notAnArray();
        const char c = json[pos];
        if (c == '"') {
            text.append(QString::fromUtf8(json.constData() + plainStart, pos - plainStart));
            ++pos;
            return text;
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        text.append(QString::fromUtf8(json.constData() + plainStart, pos - plainStart));
        if (pos + 1 >= json.size())
            notAnArray();
        const char escape = json[pos + 1];
        pos += 2;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            text.append(QChar(escape));
            break;
        case 'b':
            text.append(QChar(8));
            break;
        case 'f':
            text.append(QChar(12));
            break;
        case 'n':
            text.append(QChar(10));
            break;
        case 'r':
            text.append(QChar(13));
            break;
        case 't':
            text.append(QChar(9));
            break;
        case 'u': {
            if (pos + 4 > json.size())
                notAnArray();
            // Four hex digits make one UTF-16 unit, e.g. "0041" gives 4*16+1 = 65. A surrogate
            // pair comes as two escapes, whose units join in the QString.
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i)
                unit = char16_t(unit * 16 + hexValue(json[pos + i]));
            text.append(QChar(unit));
            pos += 4;
            break;
        }
        default:
            notAnArray();
        }
        plainStart = pos;
    }
}

} // namespace

// Only ASCII a to z move down by 32 to A to Z, so letters such as ä keep their case. build uses it
// to fold writings that differ only in that case.
QString upperAToZ(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

// m_groupOf maps an exact category text to its index in m_groups, so groups keep the order in
// which their categories first came.
CategoryTreeBuilder::Group &CategoryTreeBuilder::groupOf(const QString &category)
{
    auto found = m_groupOf.constFind(category);
    if (found == m_groupOf.constEnd()) {
        found = m_groupOf.insert(category, int(m_groups.size()));
        m_groups.push_back({category, {}});
    }
    return m_groups[size_t(found.value())];
}

void CategoryTreeBuilder::add(const QString &name, const QString &category)
{
    if (category.isEmpty())
        return;
    groupOf(category).names.push_back({name, name.toUtf8()});
}

void CategoryTreeBuilder::addJsonNames(const QString &category, const QByteArray &jsonArray)
{
    if (category.isEmpty())
        return;
    // The copy is kept for the builder's life because the keys made by fromRawData below point
    // into its bytes instead of copying them.
    m_buffers.push_back(jsonArray);
    const QByteArray &json = m_buffers.back();
    std::vector<Name> &names = groupOf(category).names;
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < json.size() &&
               (json[pos] == ' ' || json[pos] == '\n' || json[pos] == '\r' || json[pos] == '\t'))
            ++pos;
    };
    skipBlanks();
    if (pos >= json.size() || json[pos++] != '[')
        notAnArray();
    skipBlanks();
    if (pos < json.size() && json[pos] == ']')
        return;
    while (true) {
        skipBlanks();
        if (pos >= json.size() || json[pos++] != '"')
            notAnArray();
        const qsizetype start = pos;
        // Scans ahead for the closing quote; a backslash met first sends the whole string back to
        // escapedString from its start.
        while (pos < json.size() && json[pos] != '"' && json[pos] != '\\')
            ++pos;
        if (pos < json.size() && json[pos] == '"') {
            // Most names have no escapes: the key points into the JSON text.
            const char *data = json.constData() + start;
            names.push_back(
                {QString::fromUtf8(data, pos - start), QByteArray::fromRawData(data, pos - start)});
            ++pos;
        } else {
            pos = start;
            QString text = escapedString(json, pos);
            QByteArray key = text.toUtf8();
            names.push_back({std::move(text), std::move(key)});
        }
        skipBlanks();
        if (pos >= json.size())
            notAnArray();
        const char next = json[pos++];
        if (next == ']')
            return;
        if (next != ',')
            notAnArray();
    }
}

std::vector<CategoryTreeNode> CategoryTreeBuilder::build()
{
    // A category without names (an empty array) has no records to show.
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [](const Group &group) { return group.names.empty(); }),
                   m_groups.end());
    const auto nameBefore = [](const Name &a, const Name &b) { return keyBefore(a.key, b.key); };
    // Names already added in "Name" order skip the sort; stable_sort keeps equal keys in the order
    // they came.
    for (Group &group : m_groups)
        if (!std::is_sorted(group.names.begin(), group.names.end(), nameBefore))
            std::stable_sort(group.names.begin(), group.names.end(), nameBefore);

    // The writing listed first for a set of writings equal up to the case of a to z is the cut
    // category of its earliest record in "Name" order.
    std::vector<QString> shown(m_groups.size());
    std::vector<QString> folded(m_groups.size());
    QHash<QString, int> earliest; // folded -> the group holding the earliest record
    // Example: a group "Spiele" with names [b] and a group "SPIELE" with [a, c] both fold to
    // SPIELE. A sorted group's front holds its smallest key, and a comes before b, so SPIELE
    // becomes that writing's first one.
    for (size_t g = 0; g < m_groups.size(); ++g) {
        shown[g] = m_groups[g].category.left(ShownLength);
        folded[g] = upperAToZ(shown[g]);
        auto best = earliest.find(folded[g]);
        if (best == earliest.end())
            earliest.insert(folded[g], int(g));
        else if (keyBefore(m_groups[g].names.front().key, m_groups[size_t(best.value())].names.front().key))
            best.value() = int(g);
    }

    // The records that added their category to the list: every record of a writing other than the
    // first one found, and the earliest record of the first writing.
    struct Listing {
        int group;
        int name;
    };
    std::vector<Listing> listed;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const int first = earliest.value(folded[g]);
        // Compares the first writing's cut text with the full category. In the example, "Spiele"
        // differs, so its one record b is listed; SPIELE is the first, so only its earliest record
        // a is listed. A category over 254 characters never equals a cut text, so each of its
        // records is listed.
        if (shown[size_t(first)] != m_groups[g].category) {
            for (size_t n = 0; n < m_groups[g].names.size(); ++n)
                listed.push_back({int(g), int(n)});
        } else if (first == int(g)) {
            listed.push_back({int(g), 0});
        }
    }
    // Sorted without regard to case; equal ones in the order their records came.
    std::vector<QByteArray> shownKeys;
    shownKeys.reserve(shown.size());
    for (const QString &text : shown)
        shownKeys.push_back(text.toUtf8());
    // Ties in the folded text fall to the key of the record behind each listing, which puts SPIELE
    // (a) before Spiele (b).
    std::sort(listed.begin(), listed.end(), [&](const Listing &a, const Listing &b) {
        const int order =
            SortCollation::compareFolded(shownKeys[size_t(a.group)], shownKeys[size_t(b.group)]);
        if (order != 0)
            return order < 0;
        return keyBefore(m_groups[size_t(a.group)].names[size_t(a.name)].key,
                         m_groups[size_t(b.group)].names[size_t(b.name)].key);
    });

    // Each listed category shows the records whose cut category is its text, in "Name" order.
    QHash<QString, QStringList> children;
    QHash<QString, std::vector<const Name *>> merged;
    for (const Group &group : m_groups) {
        // Groups whose categories cut to the same text share one list. Each group's names are
        // already sorted, so inplace_merge joins its run to the runs before it.
        std::vector<const Name *> &names = merged[group.category.left(ShownLength)];
        const size_t middle = names.size();
        for (const Name &name : group.names)
            names.push_back(&name);
        if (middle > 0)
            std::inplace_merge(names.begin(), names.begin() + qsizetype(middle), names.end(),
                               [](const Name *a, const Name *b) { return keyBefore(a->key, b->key); });
    }
    std::vector<CategoryTreeNode> nodes;
    nodes.reserve(listed.size());
    for (const Listing &listing : listed) {
        const QString &text = shown[size_t(listing.group)];
        auto names = children.find(text);
        // The child list is built once per text and reused whenever the same text is listed again.
        if (names == children.end()) {
            QStringList list;
            const std::vector<const Name *> &sorted = merged[text];
            list.reserve(qsizetype(sorted.size()));
            for (const Name *name : sorted)
                list.append(name->text.left(ShownLength));
            names = children.insert(text, list);
        }
        nodes.push_back({text, names.value()});
    }
    return nodes;
}

} // namespace kv
