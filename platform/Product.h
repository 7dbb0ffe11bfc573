#pragma once

#include <QString>

// What the three programs agree on without sharing code at run time: the product's registry key, which
// kv32 reads and writes, setup seeds and uninstall deletes, and the maker's addresses.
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

inline QString makerEmail()
{
    return QStringLiteral("kelvarimondex32@example.org");
}

inline QString makerUrl()
{
    return QStringLiteral("https://www.example.org/kelvarimondex32/");
}

} // namespace kv::product
