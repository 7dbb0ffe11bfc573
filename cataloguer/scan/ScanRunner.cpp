#include "cataloguer/scan/ScanRunner.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/ScanThread.h"
#include "cataloguer/scan/ScanWindowView.h"
#include "engine/Table.h"
#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace kv {

ScanRunner::ScanRunner(const ScanLinks &links, TProgrammdateneinlesen &window)
    : m_links(links), m_window(window)
{
}

ScanRunner::~ScanRunner()
{
    if (!m_thread)
        return;
    m_links.state.setScanAbort(true);
    m_links.state.setScanInProgress(false);
    m_ending = true;
    // The worker may wait for a step of the main thread that will never come now: it ends instead.
    if (m_view)
        m_view->close();
    m_thread->wait();
    delete m_thread.data();
    m_links.state.setForegroundScanRunning(false);
    m_links.state.setBackgroundScanRunning(false);
}

bool ScanRunner::start(QChar letter, bool background)
{
    if (m_thread)
        return false;
    std::optional<FileListGuard::Lease> lease =
        FileListGuard::takeOrTell(FileListGuard::User::Scan, [this] { m_links.commands.fileSearchLetsGo(); });
    if (!lease)
        return false;
    // The scan works on a table object of its own; the main window's must not hold the file meanwhile.
    m_links.fileList.close();

    m_ending = false;
    m_view = std::make_unique<ScanWindowView>(m_links.commands, m_links.signs, m_window, m_ending);
    ScanWorker *worker = nullptr;
    if (background) {
        m_links.state.setBackgroundScanRunning(true);
        worker = new ScanThread2(letter, *m_view, m_links.state, std::move(*lease));
    } else {
        m_links.state.setForegroundScanRunning(true);
        worker = new ScanThread(letter, *m_view, m_links.state, std::move(*lease));
    }
    m_thread = worker;
    connect(worker, &QThread::finished, this, &ScanRunner::threadFinished);
    m_hold = std::make_unique<SessionEndHold>([this] { stopForSessionEnd(); });
    worker->start();
    return true;
}

void ScanRunner::stopForSessionEnd()
{
    m_ending = true;
    m_links.state.setScanInProgress(false);
    m_links.state.setScanAbort(true);
    // A question the scan waits for is answered "no" by closing it; its own loop ends once this returns.
    if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
}

void ScanRunner::threadFinished()
{
    QThread *thread = m_thread;
    m_thread = nullptr;
    if (thread) {
        thread->wait();
        thread->deleteLater();
    }
    if (m_view)
        m_view->close();
    m_view.reset();
    m_links.state.setForegroundScanRunning(false);
    m_links.state.setBackgroundScanRunning(false);
    m_links.state.setScanInProgress(false);
    m_hold.reset();
    emit scanEnded();
}

bool ScanRunner::waitForEnd(int timeoutMs)
{
    if (!m_thread)
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &ScanRunner::scanEnded, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_thread;
}

} // namespace kv
