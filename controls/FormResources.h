#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv {

// The program's form descriptions, found by resource name without regard to case: those compiled in as
// Qt resources (":/forms/<NAME>.kvf") and those added at run time.
class FormResources {
public:
    static void add(const QString &name, const QByteArray &text);
    static void remove(const QString &name);
    static std::optional<QByteArray> find(const QString &name);
};

} // namespace kv
