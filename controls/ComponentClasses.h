#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace kv {

// The classes a description may name, registered under their class name without the namespace
// ("TToolbarButton97"). Controls are made with the widget they nest in as parent; other components with
// their owner.
class ComponentClasses {
public:
    using Factory = std::function<QObject *(QWidget *parent, QObject *owner)>;

    template <class T> static void add()
    {
        Factory factory;
        if constexpr (std::is_base_of_v<QWidget, T>)
            factory = [](QWidget *parent, QObject *) -> QObject * { return new T(parent); };
        else
            factory = [](QWidget *, QObject *owner) -> QObject * { return new T(owner); };
        insert(shortName(T::staticMetaObject), &T::staticMetaObject, std::move(factory));
    }

    // The registered class's meta-object; null when unknown.
    static const QMetaObject *find(const QString &className);
    static QObject *create(const QString &className, QWidget *parent, QObject *owner);
    static QString shortName(const QMetaObject &metaObject);

private:
    static void insert(const QString &name, const QMetaObject *metaObject, Factory factory);
};

} // namespace kv
