#pragma once

#include "platform/RegistryValue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {

// One key of a hive in memory: its values in the order they were created and its subkeys sorted as a
// listing shows them. Names compare without regard to case and keep the case they were created with.
class RegistryNode {
public:
    explicit RegistryNode(const QString &name = QString());
    RegistryNode(const RegistryNode &) = delete;
    RegistryNode &operator=(const RegistryNode &) = delete;

    const QString &name() const { return m_name; }

    // Key names are not empty and hold neither the separator "\" nor control characters.
    static bool isValidKeyName(const QString &name);

    const std::vector<RegistryValue> &values() const { return m_values; }
    const RegistryValue *value(const QString &name) const;
    // Replaces the value of that name (which keeps its spelling and place) or appends it. False when the
    // key already held exactly this value.
    bool setValue(const RegistryValue &value);
    bool removeValue(const QString &name);

    const std::vector<std::unique_ptr<RegistryNode>> &children() const { return m_children; }
    QStringList childNames() const;
    RegistryNode *child(const QString &name) const;
    // The subkey of that name, created when missing.
    RegistryNode *addChild(const QString &name, bool *created = nullptr);
    bool removeChild(const QString &name);

    // The key at a path of names below this one (the empty path is this key), or nullptr. realPath
    // receives the names as the keys spell them.
    RegistryNode *find(const QStringList &path, QStringList *realPath = nullptr);
    const RegistryNode *find(const QStringList &path) const;
    // Like find, but creates every missing key on the way; created tells whether any was missing.
    RegistryNode *create(const QStringList &path, bool *created = nullptr, QStringList *realPath = nullptr);
    // Removes the key at the path when it holds neither values nor subkeys, then each key above it that
    // is left so, up to the first that holds something (this key itself stays).
    void removeEmptyKeys(const QStringList &path);

private:
    QString m_name;
    std::vector<RegistryValue> m_values;
    std::vector<std::unique_ptr<RegistryNode>> m_children;
};

} // namespace kv
