#pragma once

#include "cataloguer/scan/ScanCommands.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TProgrammdateneinlesen;
}

namespace kv {
class ScanRunner;
} // namespace kv

// The scan window "Laufwerk scannen": the user picks a drive and starts a scan of its medium, which
// runs in a worker thread (in the foreground with "&Abbrechen", or in the background). A tool window:
// made on first use, hidden when closed, never freed before the program ends; it shows the file list's
// record count each time it is shown.
class TProgrammdateneinlesen : public QWidget {
    Q_OBJECT
public:
    // A tool window of owner (the main window); links.fileList is its file list table (ParadoxFiles), for
    // the record count.
    TProgrammdateneinlesen(QWidget *owner, const kv::ScanLinks &links);
    ~TProgrammdateneinlesen() override;

    Ui::TProgrammdateneinlesen *ui() const { return m_ui.get(); }
    kv::ScanRunner &scans() const { return *m_scans; }

    // The scan window's buttons in one of the states of a scan (ScanView::WindowState).
    void showScanState(int state);
    // "Neue Dateien:" and "Anzahl der Dateien:".
    void showCounts(int newFiles, int total);
    void showStatus(const QString &text);

public slots:
    void FormCreate();
    void FormShow();
    void DriveComboBox1Change();
    void scanbtnClick();
    void AbbrClick();
    void closebtnClick();
    void Button1Click();
    void RxSpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    kv::ScanLinks m_links;
    kv::Table &m_fileList;
    std::unique_ptr<Ui::TProgrammdateneinlesen> m_ui;
    std::unique_ptr<kv::ScanRunner> m_scans;
};

// The scan window once it has been made.
extern TProgrammdateneinlesen *Programmdateneinlesen;
// Ends a running scan and frees the scan window (the main window's end, before its data components go).
void FreeScanWindow();
