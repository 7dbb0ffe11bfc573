#pragma once

#include "cataloguer/scan/ScanCommands.h"

#include <QChar>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QThread;
class TProgrammdateneinlesen;

namespace kv {

class ScanWindowView;
class SessionEndHold;

// Starts the scans of the scan window, one at a time, each in a worker thread of its own that ends with
// it (ScanThread in the foreground, ScanThread2 in the background), and sees them end: the file list is
// held for the scan from its start (FileListGuard), the main window's own file list table is closed
// meanwhile, the scan flags of the state tell that it runs, and the program does not end on a termination
// signal before the scan has written its records (the signal stops the walk as "&Abbrechen" does, asks
// nothing and builds no index).
class ScanRunner : public QObject {
    Q_OBJECT
public:
    ScanRunner(const ScanLinks &links, TProgrammdateneinlesen &window);
    // Stops a running scan and waits for its thread.
    ~ScanRunner() override;

    // Starts the background or the foreground scan of the drive. An open file search lets go of the file
    // list first. False when a scan runs, or when the file list is held by another user (who is named in a
    // warning box).
    bool start(QChar letter, bool background);
    bool running() const { return m_thread != nullptr; }

    // Lets events run until no scan runs or the time is over; true when none runs. For the program's
    // end and for tests.
    bool waitForEnd(int timeoutMs);

signals:
    void scanEnded();

private:
    void stopForSessionEnd();
    void threadFinished();

    ScanLinks m_links;
    TProgrammdateneinlesen &m_window;
    std::unique_ptr<ScanWindowView> m_view;
    QPointer<QThread> m_thread;
    std::unique_ptr<SessionEndHold> m_hold;
    std::atomic<bool> m_ending{false};
};

} // namespace kv
