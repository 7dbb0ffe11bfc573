/*
 * Gives INI-style access to sections and values on top of Registry: the object opens, creating if
 * needed, the key named by fileName, and each section is a subkey below it reached through
 * sectionPath. String reads look into a snapshot of the whole hive read by RegistryHive, while
 * writes and value lookups open a fresh Registry on the same root for each call. Integers and
 * booleans are stored as decimal strings and read back through toInteger, which also accepts "0x"
 * hex.
 */
#include "platform/RegIniFile.h"

#include "platform/Error.h"

#include <climits>

namespace kv {

RegIniFile::RegIniFile(const QString &fileName, RootKey root) : Registry(root), m_fileName(fileName)
{
    // The key is opened with creation allowed; if that fails the constructor throws, so a
    // constructed object always has its key open.
    if (!openKey(fileName, true))
        throw Error(QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht geöffnet werden.").arg(fileName));
}

QString RegIniFile::sectionPath(const QString &section) const
{
    // Sections lie below the current key whatever the caller writes, so a leading "\" does not escape it.
    QString path = QLatin1Char('\\') + currentPath();
    const QStringView relative =
        section.startsWith(QLatin1Char('\\')) ? QStringView(section).mid(1) : QStringView(section);
    if (!relative.isEmpty()) {
        path += QLatin1Char('\\');
        path += relative;
    }
    return path;
}

QString RegIniFile::readString(const QString &section, const QString &ident,
                               const QString &defaultValue) const
{
    QStringList path;
    // A path that resolve rejects reads as absent and yields the default.
    if (!resolve(sectionPath(section), path))
        return defaultValue;
    const auto root = RegistryHive(rootKey()).read();
    const RegistryNode *key = root->find(path);
    const RegistryValue *value = key ? key->value(ident) : nullptr;
    if (!value)
        return defaultValue;
    // A value of any other registry type throws rather than falling back to the default.
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw Error(QStringLiteral("Ungültiger Datentyp für '%1'").arg(ident));
    return value->text;
}

int RegIniFile::readInteger(const QString &section, const QString &ident, int defaultValue) const
{
    bool ok = false;
    // A missing value reads as an empty string, which toInteger rejects, so the default comes
    // back; the same happens for any text that is not a number.
    const int number = toInteger(readString(section, ident, QString()), &ok);
    return ok ? number : defaultValue;
}

bool RegIniFile::readBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Any nonzero number reads as true: "2" and "-1" are true, and "abc" gives the default.
    return readInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void RegIniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    Registry key(rootKey());
    // Each write opens the section afresh and creates it when it is missing.
    if (!key.openKey(sectionPath(section), true))
        throw Error(QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht angelegt werden.").arg(section));
    key.writeString(ident, value);
}

void RegIniFile::writeInteger(const QString &section, const QString &ident, int value)
{
    writeString(section, ident, QString::number(value));
}

void RegIniFile::writeBool(const QString &section, const QString &ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList RegIniFile::readSections() const
{
    return keyNames();
}

QStringList RegIniFile::readSection(const QString &section) const
{
    Registry key(rootKey());
    // A missing section gives an empty list, not an error.
    return key.openKey(sectionPath(section), false) ? key.valueNames() : QStringList();
}

QStringList RegIniFile::readSectionValues(const QString &section) const
{
    QStringList lines;
    QStringList path;
    if (!resolve(sectionPath(section), path))
        return lines;
    const auto root = RegistryHive(rootKey()).read();
    if (const RegistryNode *key = root->find(path)) {
        for (const RegistryValue &v : key->values()) {
            // Only string values become "name=text" lines; values of other types are skipped.
            if (v.type == RegistryType::String || v.type == RegistryType::ExpandString)
                lines.append(v.name + QLatin1Char('=') + v.text);
        }
    }
    return lines;
}

bool RegIniFile::sectionExists(const QString &section) const
{
    return keyExists(sectionPath(section));
}

bool RegIniFile::valueExists(const QString &section, const QString &ident) const
{
    Registry key(rootKey());
    return key.openKey(sectionPath(section), false) && key.valueExists(ident);
}

void RegIniFile::eraseSection(const QString &section)
{
    // An empty section would name the current key itself, so it is never deleted here.
    if (!section.isEmpty())
        Registry::deleteKey(sectionPath(section));
}

void RegIniFile::deleteKey(const QString &section, const QString &ident)
{
    Registry key(rootKey());
    // Deleting a value from a missing section does nothing.
    if (key.openKey(sectionPath(section), false))
        key.deleteValue(ident);
}

int RegIniFile::toInteger(const QString &text, bool *ok)
{
    *ok = false;
    // Hex needs "0x" or "0X" followed by at least one digit.
    const bool hex = text.size() > 2 && text.at(0) == QLatin1Char('0') &&
                     (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'));
    if (hex) {
        // Up to eight digits, which wrap into the negative numbers as a DWORD does.
        if (text.size() > 10)
            return 0;
        quint32 value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = QStringLiteral("0123456789abcdef").indexOf(text.at(i).toLower());
            if (digit < 0)
                return 0;
            value = value * 16 + quint32(digit);
        }
        *ok = true;
        // Eight hex digits fit in a quint32, and the cast wraps: "0xFFFFFFFF" gives -1.
        return int(value);
    }
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        i = 1;
    // An empty text or a lone sign is not a number.
    if (i >= text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        // The check at each digit keeps a long string from overflowing qint64; INT_MAX + 1 gets
        // through so that "-2147483648" can be read.
        if (value > qint64(INT_MAX) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    // "+2147483648" passes the loop but is rejected here.
    if (value > INT_MAX || value < INT_MIN)
        return 0;
    *ok = true;
    return int(value);
}

} // namespace kv
