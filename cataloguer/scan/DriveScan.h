#pragma once

#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/MediumWalk.h"

#include <QChar>

#include <memory>
#include <optional>

namespace kv {

class CatalogueState;
class ScanView;
class Table;

// A scan of the medium in one drive from the scan window: it reads the medium's label and serial
// number, registers the medium in the check file (asking first when it is there already), walks it into
// the file list and finally builds the file list's secondary indexes. NewBaum is the foreground scan
// (progress in the scan window, "&Abbrechen", descriptions into the open catalogue), NewBaum3 the
// background scan (the window closes, nothing is shown until the end). Both run in a worker thread
// and reach the screen only through the view; the scan flags and the count of new files are the state's.
//
// The scan holds the file list from its start (the lease) and gives it back when it has closed it.
class DriveScan {
public:
    // fileList: a table object of the scan's own, made in the thread that runs the scan.
    DriveScan(QChar letter, ScanView &view, CatalogueState &state, Table &fileList,
              FileListGuard::Lease lease);
    ~DriveScan();

    void NewBaum();
    void NewBaum3();

    // After a failure escaped NewBaum or NewBaum3: the file list and the check file closed, the file
    // list given back, the window idle, the menu items shown.
    void windUp();

private:
    std::optional<ScanMedium> readMedium();
    // showStatus: the making of a new file list in the status line (the foreground scan).
    bool openFileList(const QString &logLine, bool showStatus);
    void walk(const ScanMedium &medium, const MediumWalk::Options &options);
    void closeFileList();
    void releaseFileList();

    QChar m_letter;
    ScanView &m_view;
    CatalogueState &m_state;
    Table &m_fileList;
    FileListGuard::Lease m_lease;
    CheckFile m_checkFile;
    std::unique_ptr<class DriveWalk> m_drive;
    QByteArray m_root;
    // The walk wrote nothing (no new file, no file at all) or its last record could not be written. A
    // walk whose last file was listed already, with new files before it, has not failed.
    bool m_finalWriteFailed = false;
};

// The texts of the scans' questions and closing boxes.
namespace scanText {
QString rescanQuestion();           // foreground, CR LF between the sentences
QString rescanQuestionBackground(); // one blank between the sentences
QString finalWriteNewMedium();      // text A
QString finalWriteScannedMedium();  // text B
QString indexQuestion();
QString indexFailure();
QString noMedium();
QString cannotCreate();
QString recordNotWritten(); // the final write failed although a record was pending
QString foregroundDone();
QString backgroundDone();
} // namespace scanText

} // namespace kv
