/*
 * Keeps each owner's component list in a hidden ComponentList child, found by its object name and
 * created on the first add(). of() returns the components still alive in adding order, and find()
 * searches them by name ignoring case. Being a child, the list is deleted with its owner.
 */
#include "controls/OwnedComponents.h"

#include <QPointer>

namespace kv {
namespace {

const char listName[] = "_kv_owned_components";

class ComponentList : public QObject {
public:
    explicit ComponentList(QObject *owner) : QObject(owner) { setObjectName(QLatin1String(listName)); }
    QList<QPointer<QObject>> components;
};

ComponentList *listOf(const QObject *owner)
{
    for (QObject *child : owner->children()) {
        if (child->objectName() == QLatin1String(listName)) {
            // The dynamic_cast passes over an unrelated child that happens to carry the same
            // object name.
            if (auto *list = dynamic_cast<ComponentList *>(child))
                return list;
        }
    }
    return nullptr;
}

} // namespace

void OwnedComponents::add(QObject *owner, QObject *component)
{
    ComponentList *list = listOf(owner);
    if (!list)
        list = new ComponentList(owner);
    // Adding the same component twice lists it twice.
    list->components.append(component);
}

QList<QObject *> OwnedComponents::of(const QObject *owner)
{
    QList<QObject *> result;
    if (const ComponentList *list = listOf(owner)) {
        for (const QPointer<QObject> &component : list->components) {
            if (component)
                result.append(component.data());
        }
    }
    return result;
}

QObject *OwnedComponents::find(const QObject *owner, const QString &name)
{
    for (QObject *component : of(owner)) {
        // When two components differ only in case, the first added wins.
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

} // namespace kv
