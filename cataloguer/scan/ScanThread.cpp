/*
 * Runs one drive scan on a worker thread: run creates an empty table and a DriveScan that takes
 * over the lease, then calls the subclass's Execute. ScanThread raises the foreground flag around
 * NewBaum; ScanThread2 leaves its flag to NewBaum3 and lowers it only after a failure. Both
 * failure paths wind the scan up, lower the subclass's flag and reset the abort request.
 */
#include "cataloguer/scan/ScanThread.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/ScanView.h"
#include "engine/Table.h"
#include "platform/Error.h"

namespace kv {

ScanWorker::ScanWorker(QChar letter, ScanView &view, CatalogueState &state, FileListGuard::Lease lease)
    : m_view(view), m_state(state), m_letter(letter), m_lease(std::move(lease))
{
}

void ScanWorker::run()
{
    Table fileList;
    // The lease moves into the scan here, so the worker no longer holds it once this line has run.
    DriveScan scan(m_letter, m_view, m_state, fileList, std::move(m_lease));
    try {
        Execute(scan);
    } catch (const Abort &) {
        // The program is going: the records written so far stay; nobody is left to tell.
        scan.windUp();
        clearRunningFlag();
        // Reset so that the abort request does not carry over into the next scan.
        m_state.setScanAbort(false);
    } catch (const std::exception &failure) {
        scan.windUp();
        const QString message = messageOf(failure);
        WriteLog(QStringLiteral("Laufwerksscan wegen eines Fehlers beendet (%1): %2")
                     .arg(message, operationName()));
        try {
            m_view.windowState(ScanView::WindowState::Idle);
            m_view.showSearchMenus();
            clearRunningFlag();
            m_state.setScanAbort(false);
            m_view.box(MessageBoxKind::Error,
                       QStringLiteral("Der Laufwerksscan wurde wegen eines Fehlers beendet:\r\n") + message);
        } catch (const std::exception &) {
            // The window went meanwhile.
        }
        clearRunningFlag();
        m_state.setScanAbort(false);
    }
}

void ScanThread::Execute(DriveScan &scan)
{
    // If NewBaum throws, this flag stays raised until the catch in run lowers it through
    // clearRunningFlag.
    m_state.setForegroundScanRunning(true);
    m_view.counts(0, -1);
    scan.NewBaum();
    m_state.setForegroundScanRunning(false);
}

void ScanThread::clearRunningFlag()
{
    m_state.setForegroundScanRunning(false);
}

void ScanThread2::Execute(DriveScan &scan)
{
    // Nothing to raise here; on a failure, run lowers BackgroundScanRunning through this class's
    // clearRunningFlag.
    scan.NewBaum3();
}

void ScanThread2::clearRunningFlag()
{
    m_state.setBackgroundScanRunning(false);
}

} // namespace kv
