#pragma once

#include <QList>
#include <QString>

#include <utility>

// What the three programs agree on without sharing code at run time: the product's registry key, which
// kv32 reads and writes, setup seeds and uninstall deletes, kv32's entries under HKEY_CLASSES_ROOT, which
// it writes at every start and uninstall takes away, and the maker's addresses.
namespace kv::product {

// "\Software\Kelvarimondex/32 für Windows" under HKEY_CURRENT_USER.
inline QString registryKey()
{
    return QStringLiteral("\\Software\\Kelvarimondex/32 für Windows");
}

// The settings below it.
inline QString settingsKey()
{
    return registryKey() + QStringLiteral("\\Settings");
}

// The file class that ".kv" and ".db" name under HKEY_CLASSES_ROOT.
inline QString fileClass()
{
    return QStringLiteral("Kelvarimondex/32");
}

// kv32's entries under HKEY_CLASSES_ROOT, each key from the root with its default value: the Explorer's
// context-menu command "Add to KV32" for drives and folders and the file class of ".kv" and ".db",
// naming the program file programDir + "kv32".
inline QList<std::pair<QString, QString>> explorerEntries(const QString &programDir)
{
    const QString program = programDir + QStringLiteral("kv32");
    return {
        {QStringLiteral("Drive\\shell\\Add to KV32\\command"),
         program + QStringLiteral(" drive \"%1\" close")},
        {QStringLiteral("Directory\\shell\\Add to KV32\\command"),
         program + QStringLiteral(" dir \"%1\" close")},
        {QStringLiteral(".kv"), fileClass()},
        {QStringLiteral(".db"), fileClass()},
        // The class serves both extensions and is written once: its description is the catalogue files'.
        {fileClass(), QStringLiteral("Kelvarimondex/32 DB-Datei")},
        {fileClass() + QStringLiteral("\\shell\\open\\command"), program + QStringLiteral(" %1")},
        {fileClass() + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(", 1")},
    };
}

inline QString makerEmail()
{
    return QStringLiteral("kelvarimondex32@example.org");
}

inline QString makerUrl()
{
    return QStringLiteral("https://www.example.org/kelvarimondex32/");
}

} // namespace kv::product
