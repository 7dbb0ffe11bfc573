#pragma once

#include "cataloguer/scan/MediumWalk.h"

#include <QString>

namespace kv {

class CatalogueState;
class ScanView;
class Table;

// The scans the command line starts, in the main thread while the main window is being shown: "DRIVE"
// and "DIR" walk one drive or folder into the file list, with descriptions into the open catalogue;
// "SCANALL" walks every drive of the drive table. They report only through the log, set no scan flag,
// leave ScanAbort as they found it and never touch the check file. Each holds the file list
// (FileListGuard) from its start to its end, so the scan window, the file search, the medium removal
// and the settings' file-list commands keep off it meanwhile, and each leaves the file list closed.
//
// The view lets queued messages run (a session that ends stops the walk there with kv::Abort, after
// which what was walked stays written and the log says the scan was stopped), shows the settings dialog
// when the file list cannot be opened, takes the descriptions, and shows nothing else.
class CommandLineScan {
public:
    enum class Target { Drive, Folder }; // "DRIVE" or "DIR"

    // fileList: the table object the scans work on (the main window's ParadoxFiles); state: the main
    // window's (its open catalogue takes the descriptions; the walk counts its new files there).
    CommandLineScan(Table &fileList, CatalogueState &state, ScanView &view);

    // PromptThisDrive: path is a drive path ("E:\", "C:\home\anna\Musik"). Empty when the path was
    // scanned; otherwise why not (German), for whoever started the run: a start folder that cannot be
    // listed (missing, no folder, no access) is a failure, a rescan that finds nothing new is not. The
    // descriptions are written into the catalogue before the success line: one the catalogue does not
    // take is a failure too.
    QString PromptThisDrive(const QString &path, Target target);
    // prompt: every drive of the drive table, then "Laufwerksscan beendet.". Empty when every drive
    // holding a medium was scanned; otherwise why not.
    QString prompt();
    // baum2: the walk of "SCANALL" from a drive's root ("E:\"), nothing shown, no descriptions, failures
    // of an entry ignored, and its final write. Empty, or why a pending record could not be written.
    QString baum2(const QString &root, const ScanMedium &medium);

    // Every root followed by a blank ("A:\ C:\ D:\ "), upper-case, in the order of the letters.
    static QString driveList();

private:
    // OpenFileList; why: the engine's reason when it failed.
    bool openFileList(QString &why);
    // The log lines and the failure of a file list that could not be opened or made.
    QString notCreated(const QString &why);
    // Walks path (a drive path ending in a backslash) with the options and writes the pending record.
    // Empty, or when that record could not be written (it is dropped), why: "Datenbankproblem: ..." and
    // the file list's reason, which the log gets too. A start folder that cannot be listed raises
    // kv::Error.
    QString walk(const QString &path, const ScanMedium &medium, const MediumWalk::Options &options);
    void buildSecondaryIndexes();

    Table &m_fileList;
    CatalogueState &m_state;
    ScanView &m_view;
};

} // namespace kv
