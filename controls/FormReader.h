#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kv {

// Reads a form description (FormDescription) into an existing root object:
// - the root's properties are applied to the root; every nested object becomes a component owned by the
//   root (OwnedComponents), created in the order listed, each parent before its children; controls are
//   parented as the description nests them;
// - the properties of an object are applied in the order its class publishes them (the class info
//   "Published", most derived class first), then the properties it defines itself (Persistent), whatever
//   order the text lists them in;
// - an event property names a method of the root's class; a reference names another component of the
//   root (resolved at once, or at the end of the reading when it comes later);
// - Loaded steps run when the outermost reading is done (LoadingScope).
// Every failure raises kv::Error with a German message; the components this reading created are then
// destroyed again.
class FormReader {
public:
    static void read(QObject *root, const QByteArray &text, const QString &sourceName);
    // The description named resourceName; "Ressource <name> nicht gefunden" when there is none.
    static void readResource(QObject *root, const QString &resourceName);
};

} // namespace kv
