#pragma once

#include "cataloguer/scan/ScanView.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "tests/cataloguer/support/Media.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv::test {

// Stands in for the scan window while a test scans a medium: shows nothing, answers boxes through the
// dialog service in place (scripted in the tests).
class QuietScanView : public ScanView {
public:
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
    void showSettingsDialog() override {}
    void progressStart(int) override {}
    void progressStep() override {}
    void progressEnd() override {}
    void addDescription(const QString &, const QString &) override {}
    void letMessagesRun() override {}
};

// One file on a test medium: its path below the medium's root and its contents.
using MediumFiles = QMap<QString, QByteArray>;

// Private folders and the settings of a fresh start (ProgramDir and DatenbankPfad in the test's folders,
// settings off but SekIndexActive on), media as folder drives, scans of them into the file list, and the
// main window on demand.
class FilesTest : public IsolatedTest {
protected:
    FilesTest();
    ~FilesTest() override;

    // A folder drive holding these files; returns its root ("/.../drive_E/").
    QString addMedium(QChar letter, const QString &label, const QString &serial, const MediumFiles &files);
    // The background scan of the drive, as the scan window runs it, on this thread, with the main
    // window's state once the window is made.
    void scan(QChar letter);
    CatalogueState &scanState() { return window ? window->state() : m_scanState; }
    // The file list's records, "Verzeichnis|Dateiname|Erweiterung|Groesse|Label|VolID", sorted.
    QStringList fileListRows() const;
    QStringList checkFileLines() const;
    void writeCheckFile(const QByteArray &contents) const;

    // Made on first use; the folders and SekIndexActive stay as the test set them.
    TKelvarimondex32Main &mainWindow();
    // A catalogue made and opened in the main window as opening one leaves it, with these names.
    void openCatalogue(const QStringList &names = {});
    // The catalogue's names in primary order, read through the open table.
    QStringList catalogueNames();

    FolderDrives drives{env};
    ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;

private:
    CatalogueState m_scanState;
};

} // namespace kv::test
