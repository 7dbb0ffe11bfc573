#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace kv {

// Collects the objects created while descriptions are read and runs their Loaded step only when the
// outermost reading is complete: a composite control read while its form is read gets its Loaded step
// after the form's stored properties for it have been applied. Scopes nest; only the outermost one runs
// the Loaded steps, in the order the objects were added, when finish() is called. A scope left without
// finish() (an error) runs none.
class LoadingScope {
public:
    LoadingScope();
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

    static bool isActive();
    // Marks the object as loading and queues its Loaded step in the outermost scope (once).
    static void add(QObject *object);

    bool isOutermost() const { return m_outer == nullptr; }
    // In the outermost scope: runs every queued Loaded step; in a nested one: nothing.
    void finish();
    // Hands the queued objects over instead of running them (outermost scope only).
    QList<QPointer<QObject>> takePending();

private:
    LoadingScope *m_outer;
    QList<QPointer<QObject>> m_pending;
    bool m_finished = false;
};

// Runs the Loaded steps of objects whose loading is over.
void runLoaded(const QList<QPointer<QObject>> &objects);

} // namespace kv
