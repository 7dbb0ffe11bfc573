/*
 * Runs a function on the Qt main thread for a worker thread and blocks the worker until it has
 * run, carrying any exception back. Each call makes a Job shared by the worker and a queued
 * lambda. The shared State's mutex guards the job's done flag and closed, and its condition
 * variable wakes the worker on either. State is held by a shared_ptr, so a lambda still queued
 * after the object is gone finds closed instead of freed memory.
 */
#include "cataloguer/scan/MainThreadSteps.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace kv {

struct MainThreadSteps::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

namespace {

struct Job {
    std::function<void()> step;
    bool done = false;
    std::exception_ptr failure;
};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to hand the step to, so it runs in
    // place.
    return app == nullptr || QThread::currentThread() == app->thread();
}

} // namespace

MainThreadSteps::MainThreadSteps() : m_state(std::make_shared<State>()) {}

MainThreadSteps::~MainThreadSteps()
{
    close();
}

void MainThreadSteps::run(const std::function<void()> &step)
{
    if (onMainThread()) {
        step();
        return;
    }
    auto job = std::make_shared<Job>();
    job->step = step;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->closed)
            throw Abort();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = m_state, job] {
            {
                const std::lock_guard lock(state->mutex);
                // The worker has already woken on closed and thrown Abort, so the step is dropped
                // and done stays false.
                if (state->closed)
                    return;
            }
            try {
                job->step();
            } catch (...) {
                job->failure = std::current_exception();
            }
            // done is set under the mutex that the wait predicate checks, so the notify cannot be
            // missed. failure is written before this and is read only after done is seen under the
            // same lock.
            const std::lock_guard lock(state->mutex);
            job->done = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return job->done || m_state->closed; });
    // If close came first, the worker throws Abort; if done and closed are both set, done wins and
    // any failure is rethrown.
    if (!job->done)
        throw Abort();
    lock.unlock();
    if (job->failure)
        std::rethrow_exception(job->failure);
}

void MainThreadSteps::close()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    m_state->changed.notify_all();
}

} // namespace kv
