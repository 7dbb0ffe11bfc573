#pragma once

#include "platform/Registry.h"

namespace kv {

// The INI-style view of a registry key: the key opened at construction (created when missing) is the
// file, its subkeys are the sections and their values the entries; the empty section is the key
// itself. Entries are strings: numbers and flags are stored as decimal text ("1" and "0" for flags).
// As a Registry it can go on to other keys and roots; the sections are then below the current key.
class RegIniFile : public Registry {
public:
    // Opens fileName (a key path, see Registry) under root, creating it when missing.
    explicit RegIniFile(const QString &fileName, RootKey root = RootKey::CurrentUser);

    const QString &fileName() const { return m_fileName; }

    using Registry::deleteKey;
    using Registry::readBool;
    using Registry::readInteger;
    using Registry::readString;
    using Registry::writeBool;
    using Registry::writeInteger;
    using Registry::writeString;

    // The entry's text, or defaultValue when the section or the entry does not exist. An entry of a
    // type other than string or expandable string raises "Ungültiger Datentyp für '<ident>'".
    QString readString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // The entry's text as a whole number: a text longer than two characters that starts with "0x" or
    // "0X" is hexadecimal, any other decimal; defaultValue when missing or not a number. An entry of
    // another type raises as readString does.
    int readInteger(const QString &section, const QString &ident, int defaultValue) const;
    // readInteger(section, ident, defaultValue ? 1 : 0) != 0
    bool readBool(const QString &section, const QString &ident, bool defaultValue) const;

    // Each creates the section when missing and replaces the entry.
    void writeString(const QString &section, const QString &ident, const QString &value);
    void writeInteger(const QString &section, const QString &ident, int value);
    void writeBool(const QString &section, const QString &ident, bool value);

    QStringList readSections() const;                      // the sections (subkeys)
    QStringList readSection(const QString &section) const; // the entry names of a section
    // "name=text" for every string entry of a section (entries of other types are left out).
    QStringList readSectionValues(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &ident) const;
    // Deletes the section with everything below it.
    void eraseSection(const QString &section);
    // Deletes one entry.
    void deleteKey(const QString &section, const QString &ident);

    // The text-to-number rule of readInteger; ok tells whether the text was a number.
    static int toInteger(const QString &text, bool *ok);

private:
    QString sectionPath(const QString &section) const;

    QString m_fileName;
};

} // namespace kv
