/*
 * Finds Qt objects by object name for UI tests and operates them as a user would. Each miss is
 * reported as a gtest failure rather than thrown, so callers check for a null or false result.
 */
#include "tests/support/NamedControls.h"

#include <QAbstractButton>
#include <QAction>

#include <gtest/gtest.h>

namespace kv::test {

QObject *findNamed(QObject *root, const QString &objectName)
{
    if (root == nullptr) {
        ADD_FAILURE() << "no object to look for \"" << objectName.toStdString() << "\" in";
        return nullptr;
    }
    // findChildren searches recursively but skips root itself, so root is put in front when its
    // own name matches.
    QList<QObject *> found = root->findChildren<QObject *>(objectName);
    if (root->objectName() == objectName)
        found.prepend(root);
    // Exactly one match is required, because a name shared by two objects would leave the target
    // ambiguous.
    if (found.size() == 1)
        return found.first();
    if (found.isEmpty())
        ADD_FAILURE() << "\"" << objectName.toStdString() << "\" not found below "
                      << root->metaObject()->className();
    else
        ADD_FAILURE() << "\"" << objectName.toStdString() << "\" names " << found.size() << " objects";
    return nullptr;
}

void failWrongType(const QString &objectName, QObject *found, const char *expectedClass)
{
    ADD_FAILURE() << "\"" << objectName.toStdString() << "\" is a " << found->metaObject()->className()
                  << ", not a " << expectedClass;
}

bool triggerNamed(QObject *root, const QString &objectName)
{
    QObject *found = findNamed(root, objectName);
    if (found == nullptr)
        return false;
    // Actions are tried before buttons, and a disabled one is refused because a user could not
    // trigger it either.
    if (auto *action = qobject_cast<QAction *>(found)) {
        if (!action->isEnabled()) {
            ADD_FAILURE() << "action \"" << objectName.toStdString() << "\" is disabled";
            return false;
        }
        action->trigger();
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(found)) {
        if (!button->isEnabled()) {
            ADD_FAILURE() << "button \"" << objectName.toStdString() << "\" is disabled";
            return false;
        }
        button->click();
        return true;
    }
    ADD_FAILURE() << "\"" << objectName.toStdString() << "\" is a " << found->metaObject()->className()
                  << ", neither an action nor a button";
    return false;
}

} // namespace kv::test
