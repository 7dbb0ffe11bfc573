#pragma once

#include "cataloguer/scan/ScanView.h"
#include "platform/Application.h"

#include <QElapsedTimer>

namespace kv {

class ScanCommands;
class StatusBarSigns;

// What a command-line scan shows: nothing but the main window's progress bar while a FILES.BBS is read;
// boxes are not shown (the scan's failures go to the log only). The descriptions become catalogue
// records through the main window, the last of them written at the walk's end in a run that ends by
// itself; the settings dialog comes when the file list cannot be opened,
// unless the run ends by itself (nobody may be there to answer it). Queued messages run at the walk's
// first entry and then ten times a second, so the window stays responsive without a walk over many files
// waiting for it. A session that ends stops the scan at the next such point (kv::Abort) and holds the
// program's end until the scan has written what it walked. Make it on the main thread for one scan.
class CommandLineScanView : public ScanView {
public:
    CommandLineScanView(ScanCommands &commands, StatusBarSigns &signs);

    void status(const QString &) override {}
    void counts(int, int) override {}
    void windowState(WindowState) override {}
    void closeScanWindow() override {}
    void hideWindowsForIndexing() override {}
    void showWindowsAfterIndexing() override {}
    void hideFileSearch(bool) override {}
    void showFileSearchItem() override {}
    void showSearchMenus() override {}
    MessageBoxButton box(MessageBoxKind kind, const QString &text) override;
    void showSettingsDialog() override;
    void progressStart(int maximum) override;
    void progressStep() override;
    void progressEnd() override;
    void addDescription(const QString &name, const QString &memo) override;
    void writeDescriptions() override;
    void letMessagesRun() override;
    bool ending() const override { return m_ending; }

    // How often at most queued messages run.
    static constexpr int messageIntervalMs = 100;
    // A walk asks twice for every file: the clock is read only at every so many askings.
    static constexpr int askingsPerClockReading = 64;

private:
    ScanCommands &m_commands;
    StatusBarSigns &m_signs;
    QElapsedTimer m_sinceMessages;
    int m_askings = 0;
    bool m_ending = false;
    SessionEndHold m_hold;
};

} // namespace kv
