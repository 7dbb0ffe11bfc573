#pragma once

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/scan/ScanView.h"
#include "tests/cataloguer/support/Media.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv {
class Table;
}

namespace kv::test {

// Stands in for the scan window and the main window: records every step a scan shows, answers its
// boxes through the dialog service in place (scripted in the tests), and takes descriptions into a
// catalogue table given to it.
class RecordingScanView : public ScanView {
public:
    void status(const QString &text) override { statuses.append(text); }
    void counts(int newFiles, int total) override { lastCounts = {newFiles, total}; }
    void windowState(WindowState state) override { states.append(state); }
    void closeScanWindow() override { steps.append(QStringLiteral("closeScanWindow")); }
    void hideWindowsForIndexing() override { steps.append(QStringLiteral("hideWindows")); }
    void showWindowsAfterIndexing() override { steps.append(QStringLiteral("showWindows")); }
    void hideFileSearch(bool searchMenuVisible) override
    {
        steps.append(QStringLiteral("hideFileSearch(%1)").arg(searchMenuVisible));
    }
    void showFileSearchItem() override { steps.append(QStringLiteral("showFileSearchItem")); }
    void showSearchMenus() override { steps.append(QStringLiteral("showSearchMenus")); }
    MessageBoxButton box(MessageBoxKind kind, const QString &text) override;
    void showSettingsDialog() override;
    void progressStart(int maximum) override { progress.append(QStringLiteral("start %1").arg(maximum)); }
    void progressStep() override { ++progressSteps; }
    void progressEnd() override { progress.append(QStringLiteral("end")); }
    void addDescription(const QString &name, const QString &memo) override;
    void writeDescriptions() override;
    void letMessagesRun() override;
    bool ending() const override { return endingNow; }

    QStringList statuses;
    QPair<int, int> lastCounts{-1, -1};
    QList<WindowState> states;
    QStringList steps;
    QStringList progress;
    int progressSteps = 0;
    QList<QPair<QString, QString>> descriptions;
    Table *catalogue = nullptr;       // where descriptions go, when set
    std::function<void()> onMessages; // runs whenever the scan lets messages run
    std::function<void()> onSettings; // the settings dialog
    bool endingNow = false;
};

// Private folders at a fresh start: ProgramDir and DatenbankPfad in the test's folders, every setting
// off, and a fresh state for the scans a test runs without a main window.
class ScanTest : public IsolatedTest {
protected:
    ScanTest();
    ~ScanTest() override;

    QStringList logLines() const;
    QStringList checkFileLines() const;

    FolderDrives drives{env};
    CatalogueState scanState;
};

} // namespace kv::test
