#pragma once

#include "cataloguer/scan/FileListGuard.h"

#include <QChar>
#include <QThread>

namespace kv {

class CatalogueState;
class DriveScan;
class ScanView;

// A worker thread that runs one scan of the scan window and ends with it. The scan's table object is
// made in the thread, so the scan owns it there. A failure that escapes the scan is reported (log line
// and message box), and the window is left idle with the flags cleared.
class ScanWorker : public QThread {
    Q_OBJECT
public:
    ScanWorker(QChar letter, ScanView &view, CatalogueState &state, FileListGuard::Lease lease);

protected:
    void run() override;
    virtual void Execute(DriveScan &scan) = 0;
    // The operation named in the log line of an escaped failure.
    virtual QString operationName() const = 0;
    virtual void clearRunningFlag() = 0;

    ScanView &m_view;
    CatalogueState &m_state;

private:
    QChar m_letter;
    FileListGuard::Lease m_lease;
};

// The foreground scan: sets ForegroundScanRunning while it runs NewBaum.
class ScanThread : public ScanWorker {
    Q_OBJECT
public:
    using ScanWorker::ScanWorker;

protected:
    void Execute(DriveScan &scan) override;
    QString operationName() const override { return QStringLiteral("Newbaum"); }
    void clearRunningFlag() override;
};

// The background scan: NewBaum3 sets and clears BackgroundScanRunning itself.
class ScanThread2 : public ScanWorker {
    Q_OBJECT
public:
    using ScanWorker::ScanWorker;

protected:
    void Execute(DriveScan &scan) override;
    QString operationName() const override { return QStringLiteral("Newbaum3"); }
    void clearRunningFlag() override;
};

} // namespace kv
