/*
 * Serves the scan's view calls on the main thread in two ways. status, counts and progressStep
 * only store the latest values under a mutex and return at once. A 40 ms timer, and every waited
 * step, pass those values to the window through showLatest. Every other call wraps its work in
 * step, which runs it on the main thread and returns when it is done. close ends that service, and
 * the destructor calls it.
 */
#include "cataloguer/scan/ScanWindowView.h"

#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanCommands.h"

namespace kv {
namespace {

// How often the status line and the counters are brought up to date while a scan runs.
constexpr int displayIntervalMs = 40;

} // namespace

ScanWindowView::ScanWindowView(ScanCommands &commands, StatusBarSigns &signs, TProgrammdateneinlesen &window,
                               const std::atomic<bool> &ending)
    : m_commands(commands), m_signs(signs), m_window(&window), m_ending(ending)
{
    // At 40 ms the screen catches up about 25 times a second, however fast the walk reports.
    m_display.setInterval(displayIntervalMs);
    QObject::connect(&m_display, &QTimer::timeout, [this] { showLatest(); });
    m_display.start();
}

ScanWindowView::~ScanWindowView()
{
    // Stops serving steps before the members go, so a worker still waiting is not left blocked.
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
        // Copies the values and clears the change marks under the lock, then shows them after the
        // lock is released, so the worker is never held up while the window paints.
        const std::lock_guard lock(m_latestMutex);
        latest = m_latest;
        m_latest.statusChanged = false;
        m_latest.countsChanged = false;
        // Steps pile up between ticks: five progressStep calls within 40 ms become one
        // advanceProgress(5).
        m_latest.progressSteps = 0;
    }
    // The QPointer is null once the scan window is gone, so the window's updates are skipped, but
    // the progress bar still advances.
    if (m_window) {
        if (latest.statusChanged)
            m_window->showStatus(latest.status);
        if (latest.countsChanged)
            m_window->showCounts(latest.newFiles, latest.total);
    }
    // Steps that arrive while no progress bar is shown are dropped, because the counter was reset
    // above.
    if (latest.progressSteps > 0 && m_signs.progressShown())
        m_signs.advanceProgress(latest.progressSteps);
}

void ScanWindowView::step(const std::function<void()> &work)
{
    // Shows the pending status and counters before the work, so the screen follows the scan's
    // order even though the timer has not fired yet.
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
    step([&] { m_commands.hideWindowsForIndexing(); });
}

void ScanWindowView::showWindowsAfterIndexing()
{
    step([&] { m_commands.showWindowsAfterIndexing(); });
}

void ScanWindowView::hideFileSearch(bool searchMenuVisible)
{
    step([&] { m_commands.setSearchMenuVisible(searchMenuVisible, false); });
}

void ScanWindowView::showFileSearchItem()
{
    step([&] { m_commands.showFileSearchItem(); });
}

void ScanWindowView::showSearchMenus()
{
    step([&] { m_commands.setSearchMenuVisible(true, true); });
}

MessageBoxButton ScanWindowView::box(MessageBoxKind kind, const QString &text)
{
    // Nobody is left to answer once the program ends: the answer is the one that does not go on.
    if (m_ending)
        return messageBoxStyle(kind).escape;
    // If the step does not run the dialog, the answer keeps the escape button, the same one given
    // when the program ends.
    MessageBoxButton answer = messageBoxStyle(kind).escape;
    step([&] { answer = dialogs().showBox(kind, text); });
    return answer;
}

void ScanWindowView::showSettingsDialog()
{
    step([&] { m_commands.Einstellungen1Click(); });
}

void ScanWindowView::progressStart(int maximum)
{
    step([&] { m_signs.showProgress(maximum); });
}

// No step here: each file only bumps the counter, and the timer or the next step shows the total.
void ScanWindowView::progressStep()
{
    const std::lock_guard lock(m_latestMutex);
    ++m_latest.progressSteps;
}

void ScanWindowView::progressEnd()
{
    step([&] { m_signs.hideProgress(); });
}

void ScanWindowView::addDescription(const QString &name, const QString &memo)
{
    step([&] { m_commands.hinzu2(name, memo); });
}

} // namespace kv
