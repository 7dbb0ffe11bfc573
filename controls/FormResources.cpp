/*
 * Looks up form description text by name, upper-casing every name so lookups ignore case. Text
 * registered at run time through add() wins over a compiled-in resource of the same name, and
 * remove() drops only the run-time entry.
 */
#include "controls/FormResources.h"

#include <QFile>
#include <QHash>

namespace kv {
namespace {

QHash<QString, QByteArray> &added()
{
    // A function-local static is built on first use, so add() works whenever it is first called.
    static QHash<QString, QByteArray> table;
    return table;
}

} // namespace

void FormResources::add(const QString &name, const QByteArray &text)
{
    added().insert(name.toUpper(), text);
}

void FormResources::remove(const QString &name)
{
    added().remove(name.toUpper());
}

std::optional<QByteArray> FormResources::find(const QString &name)
{
    const QString key = name.toUpper();
    const auto found = added().constFind(key);
    if (found != added().constEnd())
        return *found;
    QFile file(QStringLiteral(":/forms/") + key + QStringLiteral(".kvf"));
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    return std::nullopt;
}

} // namespace kv
