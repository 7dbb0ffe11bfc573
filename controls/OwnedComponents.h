#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace kv {

// The components an owner holds, in the order they were created, as descriptions create them. The list
// lives in the owner (a hidden child object) and forgets components that have been destroyed.
class OwnedComponents {
public:
    static void add(QObject *owner, QObject *component);
    static QList<QObject *> of(const QObject *owner);
    // By name, ignoring case as component names always did; null when none.
    static QObject *find(const QObject *owner, const QString &name);
};

} // namespace kv
