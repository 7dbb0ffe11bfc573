/*
 * Keeps a chain of live scopes through the file-level innermost pointer, each scope linked to the
 * one it was created inside, so scopes must end in reverse order of creation. Objects added at any
 * depth are queued once each in the outermost scope. There finish() runs their Loaded steps or
 * takePending() hands them out, and QPointer lets objects destroyed meanwhile drop out.
 */
#include "controls/LoadingScope.h"

#include "controls/Persistent.h"

namespace kv {
namespace {

// Descriptions are read on the main thread only, as every widget is made there.
LoadingScope *innermost = nullptr;

} // namespace

LoadingScope::LoadingScope() : m_outer(innermost)
{
    innermost = this;
}

LoadingScope::~LoadingScope()
{
    innermost = m_outer;
    // The outermost scope left without finish() or takePending() clears the loading flag of its
    // objects but never calls their Loaded step.
    if (isOutermost() && !m_finished) {
        for (const QPointer<QObject> &object : std::as_const(m_pending)) {
            if (auto *persistent = dynamic_cast<Persistent *>(object.data()))
                persistent->setLoading(false);
        }
    }
}

bool LoadingScope::isActive()
{
    return innermost != nullptr;
}

void LoadingScope::add(QObject *object)
{
    if (!innermost || !object)
        return;
    // Following the m_outer links to the end finds the outermost scope, which alone holds the
    // queue.
    LoadingScope *top = innermost;
    while (top->m_outer)
        top = top->m_outer;
    for (const QPointer<QObject> &pending : std::as_const(top->m_pending)) {
        if (pending == object)
            return;
    }
    if (auto *persistent = dynamic_cast<Persistent *>(object))
        persistent->setLoading(true);
    top->m_pending.append(object);
}

void LoadingScope::finish()
{
    if (!isOutermost() || m_finished)
        return;
    m_finished = true;
    // The queue is emptied before any Loaded step runs.
    runLoaded(std::exchange(m_pending, {}));
}

QList<QPointer<QObject>> LoadingScope::takePending()
{
    m_finished = true;
    return std::exchange(m_pending, {});
}

void runLoaded(const QList<QPointer<QObject>> &objects)
{
    for (const QPointer<QObject> &object : objects) {
        if (auto *persistent = dynamic_cast<Persistent *>(object.data()))
            persistent->loaded();
    }
}

} // namespace kv
