#pragma once

#include "engine/StatementWatch.h"

#include <memory>

class QWidget;
class TForm1;

namespace kv {
class SessionEndHold;
}

// The wait box over a statement that runs long (a user's statement that never ends, a search through a
// very large catalogue): shown after a moment, it blocks the other windows, lets the events run and stops
// the statement on "Abbrechen" (or Esc) and when the session ends (SIGTERM), which waits meanwhile. A
// long operation that shows its own wait box keeps it; "Abbrechen" there stops the statement too.
// Made by the main window, which it takes as the box's owner when no other window is active.
class StatementWait : public kv::StatementWatcher {
public:
    explicit StatementWait(QWidget *owner);
    ~StatementWait() override;
    StatementWait(const StatementWait &) = delete;
    StatementWait &operator=(const StatementWait &) = delete;

    bool stopRequested(const void *run, qint64 runningMs) override;
    void ended(const void *run) override;

    // How long a statement runs before the box shows.
    static constexpr qint64 showAfterMs = 400;

private:
    QWidget *m_owner;
    kv::StatementWatcher *m_before;
    const void *m_run = nullptr; // the run the box is shown for
    bool m_ownBox = false;       // shown here, not by the operation around the statement
    bool m_inEvents = false;
    bool m_sessionEnds = false;
    std::unique_ptr<kv::SessionEndHold> m_hold;
};
