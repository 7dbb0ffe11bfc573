#pragma once

#include <QDeadlineTimer>

#include <algorithm>

namespace kv::test {

// How long a process test may wait in all, from the moment this is made: ample for a heavily loaded
// machine, where starting a display, a window manager and kv32 takes many times as long as usual, and
// still within the time the suite gives a test, so that a step that never comes fails with its own
// message. Every wait of the test takes what is left.
class Patience {
public:
    // What is left, in milliseconds; 0 once it is spent.
    int left() const { return int(std::max<qint64>(m_deadline.remainingTime(), 0)); }

private:
    QDeadlineTimer m_deadline{100000};
};

} // namespace kv::test
