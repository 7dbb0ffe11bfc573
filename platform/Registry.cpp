/*
 * The Registry object on top of RegistryHive: each query reads the hive anew through readHive and
 * walks to the current key with RegistryNode::find along m_path. Each change runs inside
 * RegistryHive::update, whose lambda edits the tree and returns whether anything changed, so an
 * unchanged hive is not rewritten. resolve turns a key string into the list of names both use.
 * openKey stores the names as the hive spells them. write and deleteValue refuse to act while
 * m_readOnly is set.
 */
#include "platform/Registry.h"

#include "platform/Error.h"

namespace kv {
namespace {

QString joined(const QStringList &path)
{
    return path.join(QLatin1Char('\\'));
}

Error wrongType(const QString &name)
{
    return Error(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
}

Error keyGone(const QStringList &path)
{
    return Error(QStringLiteral("Der Registry-Schlüssel „%1“ existiert nicht mehr.").arg(joined(path)));
}

} // namespace

Registry::Registry(RootKey root) : m_root(root) {}

void Registry::setRootKey(RootKey root)
{
    closeKey();
    m_root = root;
}

// Example with m_path ["Software","Kv"]: "Sub\Leaf\" gives ["Software","Kv","Sub","Leaf"],
// "\Other" gives ["Other"], and "\" gives the empty list, the root. On false, path may hold part
// of the names and must not be used.
bool Registry::resolve(const QString &key, QStringList &path) const
{
    QString relative = key;
    path.clear();
    if (relative.startsWith(QLatin1Char('\\')))
        relative.remove(0, 1);
    else
        path = m_path;
    // Only one trailing separator is dropped, so "a\\" leaves "a\", whose empty second name fails
    // the check below.
    if (relative.endsWith(QLatin1Char('\\')))
        relative.chop(1);
    // An empty rest names the starting key itself: "" is the current key, and "\" is the root.
    if (relative.isEmpty())
        return true;
    for (const QString &name : relative.split(QLatin1Char('\\'))) {
        if (!RegistryNode::isValidKeyName(name))
            return false;
        path.append(name);
    }
    return true;
}

std::unique_ptr<RegistryNode> Registry::readHive() const
{
    return RegistryHive(m_root).read();
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    QStringList path;
    if (!resolve(key, path))
        return false;
    QStringList realPath;
    if (canCreate) {
        // The lambda reports only whether a key was added, so opening an existing key never
        // rewrites the file. realPath takes the stored spelling: with "Software" in the hive,
        // "software\New" becomes ["Software","New"].
        RegistryHive(m_root).update([&](RegistryNode &root) {
            bool created = false;
            root.create(path, &created, &realPath);
            return created;
        });
    } else if (!readHive()->find(path, &realPath)) {
        return false;
    }
    m_path = realPath;
    // Opening any key clears a read-only state left by openKeyReadOnly.
    m_readOnly = false;
    return true;
}

bool Registry::openKeyReadOnly(const QString &key)
{
    if (!openKey(key, false))
        return false;
    m_readOnly = true;
    return true;
}

void Registry::closeKey()
{
    m_path.clear();
    m_readOnly = false;
}

QString Registry::currentPath() const
{
    return joined(m_path);
}

bool Registry::keyExists(const QString &key) const
{
    QStringList path;
    return resolve(key, path) && readHive()->find(path) != nullptr;
}

bool Registry::createKey(const QString &key)
{
    QStringList path;
    if (!resolve(key, path))
        return false;
    // m_path is not changed, and the result is true whether or not the key already existed.
    RegistryHive(m_root).update([&](RegistryNode &root) {
        bool created = false;
        root.create(path, &created);
        return created;
    });
    return true;
}

bool Registry::deleteKey(const QString &key)
{
    QStringList path;
    // An empty path is the root (for example "\", or "" with no key open), which cannot be
    // deleted.
    if (!resolve(key, path) || path.isEmpty())
        return false;
    // The path now names the parent. If the deleted key was the current one, m_path names nothing
    // afterwards: reads find no key, and writes raise keyGone.
    const QString name = path.takeLast();
    return RegistryHive(m_root).update([&](RegistryNode &root) {
        RegistryNode *parent = root.find(path);
        return parent && parent->removeChild(name);
    });
}

bool Registry::hasSubKeys() const
{
    // The tree is held in root because find returns a pointer into it, and that pointer must not
    // outlive it.
    const auto root = readHive();
    const RegistryNode *key = root->find(m_path);
    return key && !key->children().empty();
}

QStringList Registry::keyNames() const
{
    const auto root = readHive();
    const RegistryNode *key = root->find(m_path);
    return key ? key->childNames() : QStringList();
}

QStringList Registry::valueNames() const
{
    const auto root = readHive();
    const RegistryNode *key = root->find(m_path);
    QStringList names;
    if (key) {
        for (const RegistryValue &v : key->values())
            names.append(v.name);
    }
    return names;
}

bool Registry::valueExists(const QString &name) const
{
    return dataType(name) != RegistryType::None;
}

RegistryType Registry::dataType(const QString &name) const
{
    const auto root = readHive();
    const RegistryNode *key = root->find(m_path);
    const RegistryValue *value = key ? key->value(name) : nullptr;
    return value ? value->type : RegistryType::None;
}

bool Registry::deleteValue(const QString &name)
{
    // Returns false when the current key or the value does not exist; the hive is then not
    // rewritten.
    if (m_readOnly)
        throw Error(
            QStringLiteral("Der Registry-Schlüssel „%1“ ist nur zum Lesen geöffnet.").arg(currentPath()));
    return RegistryHive(m_root).update([&](RegistryNode &root) {
        RegistryNode *key = root.find(m_path);
        return key && key->removeValue(name);
    });
}

// A null key (the current key no longer exists) counts as a missing value. The reference points
// into the caller's tree, which must stay alive while it is used.
const RegistryValue &Registry::typedValue(const RegistryNode *key, const QString &name,
                                          RegistryType type) const
{
    const RegistryValue *value = key ? key->value(name) : nullptr;
    if (!value)
        throw Error(QStringLiteral("Der Registry-Wert „%1“ ist nicht vorhanden.").arg(name));
    if (value->type != type)
        throw wrongType(name);
    return *value;
}

QString Registry::readString(const QString &name) const
{
    const auto root = readHive();
    const RegistryNode *key = root->find(m_path);
    const RegistryValue *value = key ? key->value(name) : nullptr;
    if (!value)
        return QString();
    // Unlike the other typed reads, a missing value yields an empty string rather than an error;
    // only a wrong type raises.
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw wrongType(name);
    return value->text;
}

int Registry::readInteger(const QString &name) const
{
    const auto root = readHive();
    return int(typedValue(root->find(m_path), name, RegistryType::Integer).number);
}

bool Registry::readBool(const QString &name) const
{
    return readInteger(name) != 0;
}

QByteArray Registry::readBinaryData(const QString &name) const
{
    const auto root = readHive();
    return typedValue(root->find(m_path), name, RegistryType::Binary).bytes;
}

QStringList Registry::readMultiString(const QString &name) const
{
    const auto root = readHive();
    return typedValue(root->find(m_path), name, RegistryType::MultiString).strings;
}

void Registry::write(const RegistryValue &value)
{
    if (m_readOnly)
        throw Error(
            QStringLiteral("Der Registry-Schlüssel „%1“ ist nur zum Lesen geöffnet.").arg(currentPath()));
    RegistryHive(m_root).update([&](RegistryNode &root) {
        // The key may have been deleted since it was opened (by this object or another program); writing
        // into it then fails rather than bringing the deleted key back.
        RegistryNode *key = root.find(m_path);
        if (!key)
            throw keyGone(m_path);
        // setValue keeps the case of an existing name and returns false for an identical value, so
        // nothing is written then.
        return key->setValue(value);
    });
}

void Registry::writeString(const QString &name, const QString &value)
{
    write({.name = name, .type = RegistryType::String, .text = value});
}

void Registry::writeExpandString(const QString &name, const QString &value)
{
    write({.name = name, .type = RegistryType::ExpandString, .text = value});
}

void Registry::writeInteger(const QString &name, int value)
{
    // Negative numbers wrap on storing: -1 is kept as 4294967295 and read back by readInteger as
    // -1.
    write({.name = name, .type = RegistryType::Integer, .number = quint32(value)});
}

void Registry::writeBool(const QString &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void Registry::writeBinaryData(const QString &name, const QByteArray &value)
{
    write({.name = name, .type = RegistryType::Binary, .bytes = value});
}

void Registry::writeMultiString(const QString &name, const QStringList &value)
{
    write({.name = name, .type = RegistryType::MultiString, .strings = value});
}

void Registry::writeDefaultStrings(const QList<std::pair<QString, QString>> &valuesByKey)
{
    closeKey();
    QList<std::pair<QStringList, RegistryValue>> writes;
    // Every path is resolved before update runs, so one invalid key raises before anything is
    // written.
    for (const auto &[key, text] : valuesByKey) {
        QStringList path;
        // The "\" prefix makes each key count from the root: "Software\Kv" becomes
        // ["Software","Kv"]. "" or "\" resolve to the root and are rejected.
        if (!resolve(QLatin1Char('\\') + key, path) || path.isEmpty())
            throw Error(QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht angelegt werden.").arg(key));
        writes.append({path, {.name = QString(), .type = RegistryType::String, .text = text}});
    }
    RegistryHive(m_root).update([&](RegistryNode &root) {
        bool changed = false;
        for (const auto &[path, value] : writes) {
            bool created = false;
            RegistryNode *key = root.create(path, &created);
            // setValue comes first so it runs for every entry; placed after changed, the || would
            // skip it once changed was true.
            changed = key->setValue(value) || created || changed;
        }
        return changed;
    });
}

} // namespace kv
