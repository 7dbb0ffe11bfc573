#pragma once

#include "platform/RegistryHive.h"
#include "platform/RegistryValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

namespace kv {

// A registry object as the programs use one: a root key, and a current key within it that values are
// read from and written to. The current key is a path, not a handle: every call reads the hive file as
// it is now, and every change is stored at once (RegistryHive), so other programs see it immediately.
//
// Key paths use "\" between names. A path starting with "\" is taken from the root ("\Software\...");
// any other path is taken from the current key. With no key open the current key is the root itself.
// Key and value names compare without regard to case and keep the case they were created with; the
// empty value name is the key's default value.
//
// Failures of the store (damaged hive, no lock, write error) and the read errors below raise kv::Error.
class Registry {
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);
    virtual ~Registry() = default;
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    RootKey rootKey() const { return m_root; }
    // Switching the root closes the current key.
    void setRootKey(RootKey root);

    // Makes the key the current one; when it is missing, creates it with its missing parents if canCreate
    // allows, otherwise returns false and leaves the current key as it was. False as well for a path
    // with an empty or invalid name.
    bool openKey(const QString &key, bool canCreate);
    // As openKey without creating; writing or deleting a value of this key through this object then
    // fails until another key is opened.
    bool openKeyReadOnly(const QString &key);
    // The current key becomes the root again.
    void closeKey();
    // The current key's path from the root without a leading "\" (empty at the root).
    QString currentPath() const;

    bool keyExists(const QString &key) const;
    // Creates the key with its missing parents without opening it; false for an invalid path.
    bool createKey(const QString &key);
    // Deletes the key with all its subkeys and values; false when it does not exist (or is the root).
    bool deleteKey(const QString &key);
    bool hasSubKeys() const;
    QStringList keyNames() const;   // subkeys of the current key
    QStringList valueNames() const; // values of the current key, in the order they were created

    bool valueExists(const QString &name) const;
    RegistryType dataType(const QString &name) const; // None when the value does not exist
    bool deleteValue(const QString &name);

    // A string or expandable string as stored (nothing is expanded); empty when the value does not exist.
    // A value of another type raises "Ungültiger Datentyp für '<name>'", as the other typed reads do for
    // a value that is not of their type; they also raise when the value does not exist.
    QString readString(const QString &name) const;
    int readInteger(const QString &name) const;
    bool readBool(const QString &name) const; // an integer, true when not 0
    QByteArray readBinaryData(const QString &name) const;
    QStringList readMultiString(const QString &name) const;

    // Each write replaces a value of that name whatever its type was before.
    void writeString(const QString &name, const QString &value);
    void writeExpandString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int value);
    void writeBool(const QString &name, bool value); // as the integer 1 or 0
    void writeBinaryData(const QString &name, const QByteArray &value);
    void writeMultiString(const QString &name, const QStringList &value);
    // Writes the default value (the empty name) of each key, taken from the root, as a string, creating
    // the keys that are missing, in one change of the hive: several keys written together (a program's
    // registration) are stored as a whole, or not at all when the store fails. The current key is the
    // root afterwards. Raises kv::Error for an invalid key path, writing nothing.
    void writeDefaultStrings(const QList<std::pair<QString, QString>> &valuesByKey);

protected:
    // The names of a key path after the rules above, or false for an invalid path.
    bool resolve(const QString &key, QStringList &path) const;

private:
    std::unique_ptr<RegistryNode> readHive() const;
    const RegistryValue &typedValue(const RegistryNode *key, const QString &name, RegistryType type) const;
    void write(const RegistryValue &value);

    RootKey m_root;
    QStringList m_path;
    bool m_readOnly = false;
};

} // namespace kv
