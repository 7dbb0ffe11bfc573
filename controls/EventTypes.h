#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace kv {

// The event types a description can bind to a method of its root: for an event property of type
// std::function<void(Args...)>, a method of the root's class with exactly the parameters Args (declared
// Q_INVOKABLE or as a slot) becomes the handler.
class EventTypes {
public:
    struct Binding {
        QList<QMetaType> parameters;
        std::function<QVariant(QObject *root, int methodIndex)> make;
    };

    template <typename... Args> static void add()
    {
        Binding binding;
        binding.parameters = {QMetaType::fromType<Args>()...};
        binding.make = [](QObject *root, int methodIndex) {
            QPointer<QObject> target(root);
            return QVariant::fromValue(std::function<void(Args...)>([target, methodIndex](Args... args) {
                if (!target)
                    return;
                void *argv[] = {nullptr, const_cast<void *>(static_cast<const void *>(&args))...};
                QMetaObject::metacall(target.data(), QMetaObject::InvokeMetaMethod, methodIndex, argv);
            }));
        };
        insert(QMetaType::fromType<std::function<void(Args...)>>(), std::move(binding));
    }

    // Null when the type is no registered event type.
    static const Binding *find(QMetaType eventType);

private:
    static void insert(QMetaType eventType, Binding binding);
};

} // namespace kv
