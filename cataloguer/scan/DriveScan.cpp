/*
 * Scans the medium in one drive letter into the file list, either in the foreground with the scan
 * window (NewBaum) or in the background (NewBaum3). Both follow the same order: read the medium's
 * label and serial number, look it up in the check file, open the file list, walk the medium in
 * write batches, then rebuild the indexes and give everything back. readMedium must run before
 * walk, since it sets m_root and m_drive. The lease passed in holds the file list from
 * construction until releaseFileList or windUp. Progress and questions go through the ScanView,
 * and the scan flags through CatalogueState.
 */
#include "cataloguer/scan/DriveScan.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/scan/DescriptionSteps.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/DriveTable.h"
#include "platform/DriveWalk.h"
#include "platform/Error.h"

#include <QFile>

namespace kv {

namespace scanText {

// The foreground question breaks its line with CR LF. The background variant below differs only in
// using a blank there.
QString rescanQuestion()
{
    return QStringLiteral("Diesen Datenträger haben Sie schon einmal gescannt!\r\nWollen Sie diesen Vorgang "
                          "trotzdem durchführen?");
}

QString rescanQuestionBackground()
{
    return QStringLiteral("Diesen Datenträger haben Sie schon einmal gescannt! Wollen Sie diesen Vorgang "
                          "trotzdem durchführen?");
}

// Asked after a failed final write on a medium not in the check file. Here "nothing written" may
// simply mean that the medium held no files.
QString finalWriteNewMedium()
{
    return QStringLiteral(
        "Keine Dateien auf diesem Datenträger gefunden oder Datenbankproblem: Zu wenig "
        "Plattenspeicher vorhanden oder maximale Anzahl der Datensätze erreicht! Wollen Sie "
        "es trotzdem weiter versuchen?");
}

QString finalWriteScannedMedium()
{
    return QStringLiteral("Datenbankproblem: Zu wenig Plattenspeicher vorhanden oder maximale Anzahl der "
                          "Datensätze erreicht! Wollen Sie es trotzdem weiter versuchen?");
}

QString recordNotWritten()
{
    return QStringLiteral(
        "Datenbankproblem: Zu wenig Plattenspeicher vorhanden oder maximale Anzahl der Datensätze erreicht!");
}

QString indexQuestion()
{
    return QStringLiteral("Jetzt werden die Indizes erstellt. Dieser Vorgang kann einige Minuten in Anspruch "
                          "nehmen. Soll die Anwendung solange in den Hintergrund gelegt werden?");
}

QString indexFailure()
{
    return QStringLiteral("Zu wenig Speicher für Sekundärindizes! Möglicherweise stehen somit nicht alle "
                          "Sortierfunktionen zur Verfügung.");
}

QString noMedium()
{
    return QStringLiteral("Es befindet sich kein Datenträger in diesem Laufwerk!");
}

QString cannotCreate()
{
    return QStringLiteral("Anlegen der Datenbank ist nicht möglich! Überprüfen Sie den Pfad!");
}

QString foregroundDone()
{
    return QStringLiteral("Die gescannten Dateien und Verzeichnisse liegen nun\r\nunter \"Suchen/Datei "
                          "suchen\" für Sie bereit.");
}

QString backgroundDone()
{
    return QStringLiteral("Laufwerksscan beendet!");
}

} // namespace scanText

// The letter is stored upper-cased, so the drive-table lookup and the "X:\" path built in walk
// always use a capital letter.
DriveScan::DriveScan(QChar letter, ScanView &view, CatalogueState &state, Table &fileList,
                     FileListGuard::Lease lease)
    : m_letter(letter.toUpper()), m_view(view), m_state(state), m_fileList(fileList),
      m_lease(std::move(lease))
{
}

DriveScan::~DriveScan() = default;

std::optional<ScanMedium> DriveScan::readMedium()
{
    // A presence check that throws counts as "no medium", just like an empty drive.
    try {
        if (!MediumPresent(m_letter))
            return std::nullopt;
    } catch (const Error &) {
        return std::nullopt;
    }
    // The table is loaded fresh for every scan, so it reflects the drives as they are now.
    const DriveTable drives = DriveTable::load();
    const DriveTable::Drive *drive = drives.drive(m_letter);
    const std::optional<VolumeInformation> volume = drives.volumeInformation(m_letter);
    // Without its label and serial number a medium cannot be told apart: it is not scanned.
    if (!drive || !volume)
        return std::nullopt;
    // The root is kept as host bytes for the walk. The DriveWalk is created here, so walk may only
    // run after a readMedium that returned a value.
    m_root = QFile::encodeName(drive->root);
    m_drive = std::make_unique<DriveWalk>(drive->root);
    return ScanMedium{volume->label, volume->serialText()};
}

bool DriveScan::openFileList(const QString &logLine, bool showStatus)
{
    filelist::OpenSteps steps;
    // No settings dialog is shown once the session is ending, because nobody may be left to answer
    // it.
    steps.showSettingsDialog = [this] {
        if (!m_view.ending())
            m_view.showSettingsDialog();
    };
    if (showStatus)
        steps.status = [this](const QString &text) { m_view.status(text); };
    const bool open = filelist::OpenFileList(m_fileList, steps);
    // The caller's log line is written only on failure; it tells NewBaum apart from NewBaum3.
    if (!open)
        WriteLog(logLine);
    return open;
}

void DriveScan::walk(const ScanMedium &medium, const MediumWalk::Options &options)
{
    // The adder stamps every record with the medium's label and serial text, so records from
    // different media stay apart.
    filelist::FileRecordAdder adder(m_fileList, medium.label, medium.serialText);
    if (options.showProgress)
        m_view.counts(m_state.NewFileCount(), adder.recordCount());
    // Records are written in groups: a group that is committed survives a crash of the program.
    m_fileList.beginBatch();
    // The walk gets two forms of the root. The text form "E:\" is what the records hold; the host
    // bytes always end in "/", so the walk can append names directly.
    try {
        MediumWalk(*m_drive, adder, m_view, m_state, medium, options)
            .walk(QString(m_letter) + QStringLiteral(":\\"), m_root.endsWith('/') ? m_root : m_root + '/');
    } catch (...) {
        adder.finalWrite();
        m_fileList.endBatch();
        throw;
    }
    const bool lastWritten = adder.writePending();
    // wroteAny being false also counts as a failure. For example, an empty medium gives no
    // records, writePending succeeds, and m_finalWriteFailed is still true.
    m_finalWriteFailed = !lastWritten || !adder.wroteAny();
    m_fileList.endBatch();
    // A group the device could not take is gone, whatever was written after it.
    m_finalWriteFailed = m_finalWriteFailed || m_fileList.lostInBatch() > 0;
}

void DriveScan::closeFileList()
{
    filelist::closeFileList(m_fileList);
}

// The file list is closed before the lease is released, so no other user of the guard can get it
// while it is still open.
void DriveScan::releaseFileList()
{
    closeFileList();
    m_checkFile.CloseCheckFile();
    m_lease.release();
}

void DriveScan::NewBaum()
{
    // The counter is reset before anything else, so counts shown during the walk start at zero.
    m_state.setNewFileCount(0);
    m_view.status(QStringLiteral("Scanner bereit..."));
    const std::optional<ScanMedium> medium = readMedium();
    if (!medium) {
        m_view.box(MessageBoxKind::Error, scanText::noMedium());
        m_view.windowState(ScanView::WindowState::Idle);
        releaseFileList();
        return;
    }
    const bool listed = m_checkFile.FindInCheckFile(medium->label, medium->serialText);
    if (!listed) {
        m_view.windowState(ScanView::WindowState::Scanning);
        // The medium goes into the check file before the walk, so it counts as scanned even if the
        // walk later fails.
        m_checkFile.AppendToCheckFile(medium->label, medium->serialText);
    } else {
        m_view.windowState(ScanView::WindowState::Asking);
        if (m_view.box(MessageBoxKind::Question, scanText::rescanQuestion()) != MessageBoxButton::Yes) {
            m_view.windowState(ScanView::WindowState::Idle);
            releaseFileList();
            // A refused rescan still clears ScanAbort, so the next scan does not start out
            // cancelled.
            m_state.setScanAbort(false);
            return;
        }
        m_view.windowState(ScanView::WindowState::Scanning);
    }

    if (!openFileList(QStringLiteral("Datenbank kann nicht angelegt werden: Newbaum"), true)) {
        m_view.box(MessageBoxKind::Notice, scanText::cannotCreate());
        m_view.closeScanWindow();
        releaseFileList();
        m_view.windowState(ScanView::WindowState::Idle);
        return;
    }
    // The index preparation reports its progress in the scan window's status line.
    filelist::PrepareFileListIndexes(m_fileList, [this](const QString &text) { m_view.status(text); });

    m_state.setScanInProgress(true);
    // A scan for the file manager ("DRIVE", "DIR") shows no path and no counters.
    const bool showProgress = !commandLine::startedForExplorerScan();
    // The walk and the description steps stop as soon as ScanAbort is set.
    DescriptionSteps descriptions(m_view, m_state, showProgress, [this] { return m_state.ScanAbort(); });
    walk(*medium, MediumWalk::baum(showProgress, &descriptions));

    if (m_finalWriteFailed) {
        // If ScanInProgress was cleared during the walk, no question is asked. The scan is marked
        // as cancelled and then finished with the normal wind-down below.
        if (!m_state.ScanInProgress()) {
            m_view.windowState(ScanView::WindowState::CancelAsked);
            m_state.setScanAbort(true);
        } else if (m_view.box(MessageBoxKind::Question, listed ? scanText::finalWriteScannedMedium()
                                                               : scanText::finalWriteNewMedium()) !=
                   MessageBoxButton::Yes) {
            closeFileList();
            m_view.windowState(ScanView::WindowState::Idle);
            m_view.showSearchMenus();
            m_state.setScanInProgress(false);
            releaseFileList();
            m_state.setScanAbort(false);
            return;
        }
    }

    m_view.status(QStringLiteral("Primärindex wird aktualisiert..."));
    // Exclusive access is needed from here on, for updating the primary index and building the
    // secondary ones.
    filelist::reopenExclusively(m_fileList);
    // Secondary indexes are skipped when the session is ending, so the program's end is not held
    // for minutes.
    if (SekIndexActive && !m_view.ending()) {
        const bool hide =
            m_view.box(MessageBoxKind::ConfirmYesNo, scanText::indexQuestion()) == MessageBoxButton::Yes;
        if (hide)
            m_view.hideWindowsForIndexing();
        try {
            filelist::BuildSecondaryIndexes(m_fileList, [this](int number) {
                m_view.status(QStringLiteral("Erstelle Sekundärindex (%1/3)").arg(number));
            });
        } catch (const Error &) {
            m_view.box(MessageBoxKind::Notice, scanText::indexFailure());
            closeFileList();
            m_view.windowState(ScanView::WindowState::IndexFailed);
            WriteLog(QStringLiteral("Zu wenig Speicher fuer Sekundaerindizes vorhanden: Newbaum"));
            m_view.showFileSearchItem();
            m_checkFile.CloseCheckFile();
        }
        if (hide)
            m_view.showWindowsAfterIndexing();
    }
    closeFileList();
    // The closing status depends on whether the walk was cancelled, but the completion box is
    // shown in either case.
    m_view.status(m_state.ScanAbort() ? QStringLiteral("Vorgang vom Anwender abgebrochen!")
                                      : QStringLiteral("Laufwerk gescannt!"));
    m_view.windowState(ScanView::WindowState::Idle);
    m_view.showSearchMenus();
    m_state.setScanInProgress(false);
    releaseFileList();
    m_view.box(MessageBoxKind::Information, scanText::foregroundDone());
    m_state.setScanAbort(false);
}

void DriveScan::NewBaum3()
{
    // The flag is set before the medium is read, so the background scan counts as running from its
    // very start.
    m_state.setBackgroundScanRunning(true);
    const std::optional<ScanMedium> medium = readMedium();
    if (!medium) {
        m_view.box(MessageBoxKind::Error, scanText::noMedium());
        m_view.windowState(ScanView::WindowState::Idle);
        releaseFileList();
        m_state.setBackgroundScanRunning(false);
        return;
    }
    const bool listed = m_checkFile.FindInCheckFile(medium->label, medium->serialText);
    if (listed) {
        if (m_view.box(MessageBoxKind::Question, scanText::rescanQuestionBackground()) !=
            MessageBoxButton::Yes) {
            m_view.windowState(ScanView::WindowState::Idle);
            m_state.setBackgroundScanRunning(false);
            releaseFileList();
            m_state.setScanAbort(false);
            return;
        }
        // The flag is set again once the rescan question is answered yes.
        m_state.setBackgroundScanRunning(true);
    }
    // The file-search items are hidden for the length of the scan. Every exit after this point
    // calls showSearchMenus to bring them back.
    m_view.hideFileSearch(m_state.CatalogueOpen());
    // Unlike NewBaum, the medium is added to the check file only after the user has agreed to go
    // on.
    if (!listed)
        m_checkFile.AppendToCheckFile(medium->label, medium->serialText);

    if (!openFileList(listed ? QStringLiteral("Datenbank kann nicht angelegt werden: Newbaum3")
                             : QStringLiteral("Datenbank kann nicht angelegt werden."),
                      false)) {
        m_view.box(MessageBoxKind::Notice, scanText::cannotCreate());
        m_state.setBackgroundScanRunning(false);
        releaseFileList();
        // The file-search items hidden above come back: the file list is as it was.
        m_view.showSearchMenus();
        return;
    }
    filelist::PrepareFileListIndexes(m_fileList);
    // The scan window is closed before the walk; from here on the scan runs without any window of
    // its own.
    m_view.closeScanWindow();
    walk(*medium, MediumWalk::baum3());

    // A failed final write asks a single question, using the scanned-medium wording even for a new
    // medium. Only a "no" ends the scan early, with a log line.
    if (m_finalWriteFailed &&
        m_view.box(MessageBoxKind::Question, scanText::finalWriteScannedMedium()) != MessageBoxButton::Yes) {
        WriteLog(listed ? QStringLiteral("Datenbankproblem: Zu wenig Plattenspeicher vorhanden?")
                        : QStringLiteral("Datenbankproblem: Zu wenig Plattenspeicher vorhanden? Newbaum3"));
        closeFileList();
        m_view.showSearchMenus();
        releaseFileList();
        m_state.setBackgroundScanRunning(false);
        m_state.setScanAbort(false);
        return;
    }

    filelist::reopenExclusively(m_fileList);
    if (SekIndexActive && !m_view.ending()) {
        try {
            filelist::BuildSecondaryIndexes(m_fileList);
        } catch (const Error &) {
            m_view.box(MessageBoxKind::Notice, scanText::indexFailure());
            WriteLog(QStringLiteral("Zu wenig Speicher fuer Sekundaerindizes vorhanden: Newbaum3"));
            closeFileList();
            m_view.showFileSearchItem();
            m_checkFile.CloseCheckFile();
        }
    }
    closeFileList();
    m_view.showSearchMenus();
    releaseFileList();
    m_state.setBackgroundScanRunning(false);
    m_view.box(MessageBoxKind::Information, scanText::backgroundDone());
    m_state.setScanAbort(false);
}

// Tears down a scan that did not reach its normal end. Each step is guarded, so a failing batch
// end or close cannot stop the check file from closing and the lease from being released.
void DriveScan::windUp()
{
    try {
        // The batch is ended only if it is still open; walk's own handler may already have closed
        // it.
        if (m_fileList.inBatch())
            m_fileList.endBatch();
    } catch (const std::exception &) {
    }
    try {
        closeFileList();
    } catch (const std::exception &) {
    }
    m_checkFile.CloseCheckFile();
    m_lease.release();
    // Only ScanInProgress is reset here; ScanAbort and BackgroundScanRunning are left as they are.
    m_state.setScanInProgress(false);
}

} // namespace kv
