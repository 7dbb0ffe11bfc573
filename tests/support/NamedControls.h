#pragma once

#include <QObject>
#include <QString>

namespace kv::test {

// The one object named objectName below root (root included), or nullptr after failing the test when
// there is none or more than one.
QObject *findNamed(QObject *root, const QString &objectName);
void failWrongType(const QString &objectName, QObject *found, const char *expectedClass);

// The same, as a T; fails the test when the object is of another class.
template <class T> T *findNamed(QObject *root, const QString &objectName)
{
    QObject *found = findNamed(root, objectName);
    T *typed = qobject_cast<T *>(found);
    if (found != nullptr && typed == nullptr)
        failWrongType(objectName, found, T::staticMetaObject.className());
    return typed;
}

// Triggers the action or clicks the button named objectName below root, as the user would. Fails the
// test and returns false when it is missing, not an action or button, or disabled.
bool triggerNamed(QObject *root, const QString &objectName);

} // namespace kv::test
