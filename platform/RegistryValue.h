#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// The value types a registry key can hold. None answers for a value that does not exist.
enum class RegistryType { None, String, ExpandString, Integer, Binary, MultiString };

// One named value of a key; the empty name is the key's default (unnamed) value. Only the member that
// belongs to the type is used.
struct RegistryValue {
    QString name{};
    RegistryType type = RegistryType::None;
    QString text{};        // String, ExpandString
    quint32 number = 0;    // Integer (a DWORD)
    QByteArray bytes{};    // Binary
    QStringList strings{}; // MultiString

    bool operator==(const RegistryValue &) const = default;
};

} // namespace kv
