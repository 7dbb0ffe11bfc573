#pragma once

#include "cataloguer/scan/MainThreadSteps.h"
#include "cataloguer/scan/ScanView.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <mutex>

class TProgrammdateneinlesen;

namespace kv {

class ScanCommands;
class StatusBarSigns;

// What a scan of the scan window shows, carried out on the main thread: the scan window's status line,
// counters and buttons, the main window's menus and progress bar, boxes, the settings dialog and the
// catalogue records from descriptions. Each step is handed over and waited for; the status line, the
// counters and the progress bar's position are taken over by a timer of the main thread a few times a
// second instead, the latest value winning, so that the walk never waits for the screen. Every step
// that is waited for shows them first, so what the user sees keeps the scan's order. Make it on the
// main thread.
class ScanWindowView : public ScanView {
public:
    ScanWindowView(ScanCommands &commands, StatusBarSigns &signs, TProgrammdateneinlesen &window,
                   const std::atomic<bool> &ending);
    ~ScanWindowView() override;

    // The worker is no longer served: every later or waiting step ends in it with kv::Abort.
    void close();

    void status(const QString &text) override;
    void counts(int newFiles, int total) override;
    void windowState(WindowState state) override;
    void closeScanWindow() override;
    void hideWindowsForIndexing() override;
    void showWindowsAfterIndexing() override;
    void hideFileSearch(bool searchMenuVisible) override;
    void showFileSearchItem() override;
    void showSearchMenus() override;
    MessageBoxButton box(MessageBoxKind kind, const QString &text) override;
    void showSettingsDialog() override;
    void progressStart(int maximum) override;
    void progressStep() override;
    void progressEnd() override;
    void addDescription(const QString &name, const QString &memo) override;
    void letMessagesRun() override {}
    bool ending() const override { return m_ending; }

    // Shows the latest status, counters and progress now (main thread).
    void showLatest();

private:
    void step(const std::function<void()> &work);

    ScanCommands &m_commands;
    StatusBarSigns &m_signs;
    QPointer<TProgrammdateneinlesen> m_window;
    const std::atomic<bool> &m_ending;
    MainThreadSteps m_steps;
    QTimer m_display;

    std::mutex m_latestMutex;
    struct Latest {
        QString status;
        bool statusChanged = false;
        int newFiles = 0;
        int total = -1;
        bool countsChanged = false;
        int progressSteps = 0; // steps not shown yet
    } m_latest;
};

} // namespace kv
