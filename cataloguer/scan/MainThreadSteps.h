#pragma once

#include <functional>
#include <memory>

namespace kv {

// Hands steps of a worker thread to the main thread and waits for each: the step runs there in the
// order it was handed over, and a failure it raises comes back to the worker. On the main thread a step
// simply runs. Once closed (the owner goes), every waiting and every later step ends in the worker with
// kv::Abort, so a worker never waits for a main thread that has stopped serving it.
class MainThreadSteps {
public:
    MainThreadSteps();
    ~MainThreadSteps();
    MainThreadSteps(const MainThreadSteps &) = delete;
    MainThreadSteps &operator=(const MainThreadSteps &) = delete;

    void run(const std::function<void()> &step);
    // Call on the main thread.
    void close();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kv
