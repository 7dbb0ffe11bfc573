#include "cataloguer/scan/ScanThread.h"

#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Log.h"
#include "engine/Table.h"
#include "platform/Error.h"

namespace kv {

ScanWorker::ScanWorker(QChar letter, ScanView &view, FileListGuard::Lease lease)
    : m_view(view), m_letter(letter), m_lease(std::move(lease))
{
}

void ScanWorker::run()
{
    Table fileList;
    DriveScan scan(m_letter, m_view, fileList, std::move(m_lease));
    try {
        Execute(scan);
    } catch (const Abort &) {
        // The program is going: the records written so far stay; nobody is left to tell.
        scan.windUp();
        clearRunningFlag();
        ScanAbort = false;
    } catch (const std::exception &failure) {
        scan.windUp();
        const QString message = messageOf(failure);
        WriteLog(QStringLiteral("Laufwerksscan wegen eines Fehlers beendet (%1): %2")
                     .arg(message, operationName()));
        try {
            m_view.windowState(ScanView::WindowState::Idle);
            m_view.showSearchMenus();
            clearRunningFlag();
            ScanAbort = false;
            m_view.box(MessageBoxKind::Error,
                       QStringLiteral("Der Laufwerksscan wurde wegen eines Fehlers beendet:\r\n") + message);
        } catch (const std::exception &) {
            // The window went meanwhile.
        }
        clearRunningFlag();
        ScanAbort = false;
    }
}

void ScanThread::Execute(DriveScan &scan)
{
    ForegroundScanRunning = true;
    m_view.counts(0, -1);
    scan.NewBaum();
    ForegroundScanRunning = false;
}

void ScanThread::clearRunningFlag()
{
    ForegroundScanRunning = false;
}

void ScanThread2::Execute(DriveScan &scan)
{
    scan.NewBaum3();
}

void ScanThread2::clearRunningFlag()
{
    BackgroundScanRunning = false;
}

} // namespace kv
