#include "cataloguer/scan/ScanWindowView.h"

#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/shell/Kelvarimondex32.h"

#include <QMenu>
#include <QProgressBar>

namespace kv {
namespace {

// How often the status line and the counters are brought up to date while a scan runs.
constexpr int displayIntervalMs = 40;

} // namespace

ScanWindowView::ScanWindowView(TKelvarimondex32Main &main, TProgrammdateneinlesen &window,
                               const std::atomic<bool> &ending)
    : m_main(main), m_window(&window), m_ending(ending)
{
    m_display.setInterval(displayIntervalMs);
    QObject::connect(&m_display, &QTimer::timeout, [this] { showLatest(); });
    m_display.start();
}

ScanWindowView::~ScanWindowView()
{
    close();
}

void ScanWindowView::close()
{
    m_steps.close();
    m_display.stop();
}

void ScanWindowView::showLatest()
{
    Latest latest;
    {
        const std::lock_guard lock(m_latestMutex);
        latest = m_latest;
        m_latest.statusChanged = false;
        m_latest.countsChanged = false;
        m_latest.progressSteps = 0;
    }
    if (m_window) {
        if (latest.statusChanged)
            m_window->showStatus(latest.status);
        if (latest.countsChanged)
            m_window->showCounts(latest.newFiles, latest.total);
    }
    if (latest.progressSteps > 0 && m_main.ProgressBar1->isVisible())
        m_main.advanceProgress(latest.progressSteps);
}

void ScanWindowView::step(const std::function<void()> &work)
{
    m_steps.run([&] {
        showLatest();
        work();
    });
}

void ScanWindowView::status(const QString &text)
{
    const std::lock_guard lock(m_latestMutex);
    m_latest.status = text;
    m_latest.statusChanged = true;
}

void ScanWindowView::counts(int newFiles, int total)
{
    const std::lock_guard lock(m_latestMutex);
    m_latest.newFiles = newFiles;
    m_latest.total = total;
    m_latest.countsChanged = true;
}

void ScanWindowView::windowState(WindowState state)
{
    step([&] {
        if (m_window)
            m_window->showScanState(int(state));
    });
}

void ScanWindowView::closeScanWindow()
{
    step([&] {
        if (m_window)
            m_window->close();
    });
}

void ScanWindowView::hideWindowsForIndexing()
{
    // The record editor and the scan window go with the main window, and so does every other tool
    // window shown: none may be left under the main window when it comes back.
    step([&] {
        m_mainWasVisible = m_main.isVisible();
        m_hiddenForIndexing = m_main.hideToolWindows();
        m_main.hide();
    });
}

void ScanWindowView::showWindowsAfterIndexing()
{
    step([&] {
        if (m_mainWasVisible)
            m_main.show();
        TKelvarimondex32Main::showToolWindows(m_hiddenForIndexing);
        m_hiddenForIndexing.clear();
    });
}

void ScanWindowView::hideFileSearch(bool searchMenuVisible)
{
    step([&] {
        m_main.SuchenMenu->menuAction()->setVisible(searchMenuVisible);
        m_main.DateisuchenItem->setVisible(false);
        m_main.Dateisuchen1->setVisible(false);
    });
}

void ScanWindowView::showFileSearchItem()
{
    step([&] { m_main.DateisuchenItem->setVisible(true); });
}

void ScanWindowView::showSearchMenus()
{
    step([&] { m_main.setSearchMenuVisible(true, true); });
}

MessageBoxButton ScanWindowView::box(MessageBoxKind kind, const QString &text)
{
    // Nobody is left to answer once the program ends: the answer is the one that does not go on.
    if (m_ending)
        return messageBoxStyle(kind).escape;
    MessageBoxButton answer = messageBoxStyle(kind).escape;
    step([&] { answer = dialogs().showBox(kind, text); });
    return answer;
}

void ScanWindowView::showSettingsDialog()
{
    step([&] { m_main.Einstellungen1Click(); });
}

void ScanWindowView::progressStart(int maximum)
{
    step([&] { m_main.showProgress(maximum); });
}

void ScanWindowView::progressStep()
{
    const std::lock_guard lock(m_latestMutex);
    ++m_latest.progressSteps;
}

void ScanWindowView::progressEnd()
{
    step([&] { m_main.hideProgress(); });
}

void ScanWindowView::addDescription(const QString &name, const QString &memo)
{
    step([&] { m_main.hinzu2(name, memo); });
}

} // namespace kv
