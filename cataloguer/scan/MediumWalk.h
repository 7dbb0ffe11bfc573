#pragma once

#include "platform/DriveWalk.h"

#include <QByteArray>
#include <QString>

namespace kv {

class CatalogueState;
class DescriptionSteps;
class ScanView;
namespace filelist {
class FileRecordAdder;
}

// The medium a walk records its files under.
struct ScanMedium {
    QString label;      // as the system reports it, at most 11 characters, possibly empty
    QString serialText; // eight upper-case hexadecimal digits
};

// The recursive walk of a scan over one medium: every file goes into the file list through the
// duplicate rule, and each one added is counted in the state's NewFileCount. Folders are walked before the
// next entry of their parent; a folder whose name starts with "." is not walked, other hidden folders are;
// with the Hidden setting on, hidden files (names starting with "." and files the file system marks hidden)
// are skipped. The walk never leaves the medium's file system and never follows a link off it (DriveWalk).
// Entries come in the order the file system gives them.
class MediumWalk {
public:
    struct Options {
        bool honourAbort = true;   // stops before the next entry once ScanAbort is set
        bool showProgress = false; // the path of each file, and the counters, in the scan window
        DescriptionSteps *descriptions = nullptr; // FILES.BBS and FILE_ID.DIZ, or none
        bool reportFolderFailures = false;        // a folder that cannot be read: plain box and log line
        // A start folder that cannot be listed raises kv::Error instead (a command-line scan's failure).
        bool startFolderMustBeRead = false;
    };

    // baum: the foreground scan (and the "DRIVE"/"DIR" scans, which show no progress).
    static Options baum(bool showProgress, DescriptionSteps *descriptions);
    // baum3: the background scan; a failure while handling an entry is ignored.
    static Options baum3();
    // baum2: the "SCANALL" scan; no abort, nothing shown, failures ignored.
    static Options baum2();

    MediumWalk(const DriveWalk &drive, filelist::FileRecordAdder &adder, ScanView &view,
               CatalogueState &state, const ScanMedium &medium, const Options &options);

    // Walks a folder and its sub-folders. folderText is the folder as the file list records it, ending
    // in a backslash ("E:\" + sub-folders, a backslash inside a name as storedFileName keeps it apart
    // in a drive path); hostFolder is the same folder's bytes on this system,
    // ending in "/".
    void walk(const QString &folderText, const QByteArray &hostFolder);

private:
    // The walk of one folder; raiseListingFailure: a listing that fails goes to the caller.
    void walkFolder(const QString &folderText, const QByteArray &hostFolder, DriveWalk::Origin origin,
                    bool raiseListingFailure);
    void reportFolderFailure(const QString &folderText);
    bool stopRequested() const;
    void handleFile(const QString &folderText, const QByteArray &hostFolder, const struct FolderEntry &entry);

    const DriveWalk &m_drive;
    filelist::FileRecordAdder &m_adder;
    ScanView &m_view;
    CatalogueState &m_state;
    ScanMedium m_medium;
    Options m_options;
};

} // namespace kv
