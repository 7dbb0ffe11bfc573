/*
 * Builds the walk options for three kinds of scan and walks one medium depth first. Each file is
 * added to the file list and handed to the description steps. walkFolder lists a folder whole,
 * then recurses into each sub-folder before the folder's next entry; handleFile records a file and
 * updates the counts. Abort is always rethrown through every level. Other exceptions are
 * swallowed, rethrown or reported according to the options. stopRequested is checked on entering
 * each folder and after each entry.
 */
#include "cataloguer/scan/MediumWalk.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/scan/DescriptionSteps.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "platform/DriveWalk.h"
#include "platform/Error.h"
#include "platform/StoredFileName.h"

namespace kv {

// The only preset with reportFolderFailures set, so only this scan shows boxes and writes log
// lines, and lets a sub-folder's escaping error reach the parent's report.
MediumWalk::Options MediumWalk::baum(bool showProgress, DescriptionSteps *descriptions)
{
    Options options;
    options.honourAbort = true;
    options.showProgress = showProgress;
    options.descriptions = descriptions;
    options.reportFolderFailures = true;
    return options;
}

MediumWalk::Options MediumWalk::baum3()
{
    Options options;
    options.honourAbort = true;
    return options;
}

// honourAbort is false, so stopRequested is always false; the walk ends only when it is complete
// or by an exception.
MediumWalk::Options MediumWalk::baum2()
{
    Options options;
    options.honourAbort = false;
    return options;
}

MediumWalk::MediumWalk(const DriveWalk &drive, filelist::FileRecordAdder &adder, ScanView &view,
                       CatalogueState &state, const ScanMedium &medium, const Options &options)
    : m_drive(drive), m_adder(adder), m_view(view), m_state(state), m_medium(medium), m_options(options)
{
}

bool MediumWalk::stopRequested() const
{
    return m_options.honourAbort && m_state.ScanAbort();
}

void MediumWalk::walk(const QString &folderText, const QByteArray &hostFolder)
{
    // Only the start folder can raise its listing failure, depending on startFolderMustBeRead;
    // every sub-folder passes false.
    walkFolder(folderText, hostFolder, DriveWalk::Origin::Any, m_options.startFolderMustBeRead);
}

void MediumWalk::walkFolder(const QString &folderText, const QByteArray &hostFolder, DriveWalk::Origin origin,
                            bool raiseListingFailure)
{
    if (stopRequested())
        return;
    QList<FolderEntry> entries;
    try {
        // The listing is read whole and closed before the entries are handled.
        entries = m_drive.listNative(hostFolder, origin);
    } catch (const std::exception &) {
        // The bare throw passes the same exception object on to the caller.
        if (raiseListingFailure)
            throw;
        reportFolderFailure(folderText);
        return;
    }
    try {
        for (const FolderEntry &entry : entries) {
            if (entry.isFolder()) {
                // A '.' or '..' entry is among the names skipped here, so the walk cannot loop
                // back on itself through them.
                if (!entry.nativeName.startsWith('.')) {
                    try {
                        // The child's folderText is the parent's text, the converted name and "\",
                        // and its hostFolder is the parent's bytes, the native name and "/". Its
                        // listing failure is reported inside the child, not thrown.
                        walkFolder(folderText +
                                       storedFileName::toDrivePathPart(
                                           storedFileName::fromNative(entry.nativeName)) +
                                       QLatin1Char('\\'),
                                   hostFolder + entry.nativeName + '/', DriveWalk::Origin::Listing, false);
                    } catch (const Abort &) {
                        throw;
                    } catch (const std::exception &) {
                        // An error that escapes the child, or that comes from building its path,
                        // goes to this folder's outer catch and is reported there when
                        // reportFolderFailures is set. Otherwise only that sub-folder is dropped
                        // and the loop goes on.
                        if (m_options.reportFolderFailures)
                            throw;
                    }
                }
            } else {
                try {
                    handleFile(folderText, hostFolder, entry);
                } catch (const Abort &) {
                    throw;
                } catch (const std::exception &) {
                    // That file is left out; the walk goes on.
                }
            }
            m_view.letMessagesRun();
            if (stopRequested())
                return;
        }
    } catch (const Abort &) {
        throw;
    } catch (const std::exception &) {
        // A failure outside the per-entry catches ends this folder's remaining entries, but the
        // parent goes on.
        reportFolderFailure(folderText);
    }
}

void MediumWalk::reportFolderFailure(const QString &folderText)
{
    if (!m_options.reportFolderFailures)
        return;
    m_view.box(MessageBoxKind::Notice,
               QStringLiteral("SCHWERER FEHLER!! Dateisystem kann nicht gelesen werden."));
    WriteLog(QStringLiteral("Eine Datei konnte nicht gescannt werden (") + folderText +
             QStringLiteral("). Dateisystem möglicherweise inkonsistent."));
}

void MediumWalk::handleFile(const QString &folderText, const QByteArray &hostFolder, const FolderEntry &entry)
{
    const QString name = storedFileName::fromNative(entry.nativeName);
    const QString extension = filelist::extensionOf(name);
    // Hidden is the global setting. The check comes before the status line, so a skipped file is
    // never shown, recorded or described.
    if (Hidden && entry.isHidden())
        return;
    if (m_options.showProgress)
        m_view.status(folderText + name);
    // When AddFileRecord returns false, nothing is counted or shown, but the description steps
    // below still run for the file.
    if (m_adder.AddFileRecord(folderText, name, extension, entry.size, m_medium.label, m_medium.serialText)) {
        const int added = m_state.countNewFile();
        if (m_options.showProgress)
            m_view.counts(added, m_adder.recordCount());
        m_view.letMessagesRun();
    }
    if (m_options.descriptions)
        m_options.descriptions->run(folderText, hostFolder, name, entry.nativeName, extension);
}

} // namespace kv
