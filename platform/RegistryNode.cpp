/*
 * An in-memory tree of registry keys. Each node owns its children through unique_ptr, kept in
 * listing order, and its values in creation order. Every lookup scans linearly and compares names
 * without regard to case, while new names keep the spelling they were given. find and create walk
 * a list of names down from a node and can report the names as stored. The mutators return whether
 * anything changed, which the registry passes on as the result of its hive updates.
 */
#include "platform/RegistryNode.h"

#include <algorithm>

namespace kv {
namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Listing order: without regard to case, exact order only between names that differ in case alone
// (which cannot both exist, but keeps the order total).
bool listedBefore(const QString &a, const QString &b)
{
    // Example: "abc" comes before "ABD" because the case-folded comparison decides. For "A"
    // against "a" the folded result is 0, so code units decide and "A" (0x41) comes first.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

RegistryNode::RegistryNode(const QString &name) : m_name(name) {}

bool RegistryNode::isValidKeyName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Backslash is the path separator; control characters below 0x20 and DEL are refused as
        // well.
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        // A key name must survive the hive's UTF-8 text: no lone surrogate halves.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

const RegistryValue *RegistryNode::value(const QString &name) const
{
    for (const RegistryValue &v : m_values) {
        if (sameName(v.name, name))
            return &v;
    }
    return nullptr;
}

// Replacing keeps the stored name's case and compares the result with RegistryValue's ==. Example:
// "Path" holds the string "x"; setting "PATH" to the string "x" returns false, so the hive stays
// unwritten.
bool RegistryNode::setValue(const RegistryValue &value)
{
    for (RegistryValue &v : m_values) {
        if (sameName(v.name, value.name)) {
            RegistryValue replaced = value;
            replaced.name = v.name;
            if (replaced == v)
                return false;
            v = replaced;
            return true;
        }
    }
    // New values are appended, which gives valueNames its creation order.
    m_values.push_back(value);
    return true;
}

bool RegistryNode::removeValue(const QString &name)
{
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&](const RegistryValue &v) { return sameName(v.name, name); });
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

QStringList RegistryNode::childNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_children.size()));
    for (const auto &c : m_children)
        names.append(c->name());
    return names;
}

RegistryNode *RegistryNode::child(const QString &name) const
{
    for (const auto &c : m_children) {
        if (sameName(c->name(), name))
            return c.get();
    }
    return nullptr;
}

RegistryNode *RegistryNode::addChild(const QString &name, bool *created)
{
    // An existing child is returned as it is, with created false; its spelling is not changed.
    if (RegistryNode *existing = child(name)) {
        if (created)
            *created = false;
        return existing;
    }
    // Inserting before the first child that lists after the new name keeps the children sorted.
    // With "Alpha" and "Gamma", "beta" goes before "Gamma".
    const auto at = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto &c) { return listedBefore(name, c->name()); });
    RegistryNode *added = m_children.insert(at, std::make_unique<RegistryNode>(name))->get();
    if (created)
        *created = true;
    return added;
}

bool RegistryNode::removeChild(const QString &name)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto &c) { return sameName(c->name(), name); });
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

// An empty path returns this node. realPath is written only on success.
RegistryNode *RegistryNode::find(const QStringList &path, QStringList *realPath)
{
    RegistryNode *node = this;
    QStringList names;
    for (const QString &name : path) {
        node = node->child(name);
        if (!node)
            return nullptr;
        names.append(node->name());
    }
    if (realPath)
        *realPath = names;
    return node;
}

const RegistryNode *RegistryNode::find(const QStringList &path) const
{
    // Delegates to the non-const overload, which only reads the tree here because no realPath is
    // requested.
    return const_cast<RegistryNode *>(this)->find(path);
}

// created is true when any level was added. With "a" present, ["A","b"] adds "b" and reports
// realPath ["a","b"].
RegistryNode *RegistryNode::create(const QStringList &path, bool *created, QStringList *realPath)
{
    RegistryNode *node = this;
    QStringList names;
    bool any = false;
    for (const QString &name : path) {
        bool added = false;
        node = node->addChild(name, &added);
        any = any || added;
        names.append(node->name());
    }
    if (created)
        *created = any;
    if (realPath)
        *realPath = names;
    return node;
}

// Walks from the deepest key upward, removing each key that has no values and no children. Example
// with ["A","B","C"]: an empty C is removed, then B once it has become empty, and the walk stops
// at A, which holds a value. The root (depth 0) is never removed.
void RegistryNode::removeEmptyKeys(const QStringList &path)
{
    for (qsizetype depth = path.size(); depth > 0; --depth) {
        const RegistryNode *key = find(path.first(depth));
        if (!key || !key->values().empty() || !key->children().empty())
            return;
        // The parent exists because the key at this depth was just found under it.
        find(path.first(depth - 1))->removeChild(path[depth - 1]);
    }
}

} // namespace kv
