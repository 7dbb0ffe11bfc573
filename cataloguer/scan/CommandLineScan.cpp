#include "cataloguer/scan/CommandLineScan.h"

#include "cataloguer/core/Log.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/scan/DescriptionSteps.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/DriveTable.h"
#include "platform/DriveWalk.h"
#include "platform/Error.h"
#include "platform/StoredFileName.h"

#include <optional>

namespace kv {
namespace {

// Why the secondary indexes could not be built, and what that means.
QString indexFailure(const std::exception &error)
{
    return messageOf(error) +
           QStringLiteral(" Möglicherweise stehen somit nicht alle Sortierfunktionen zur Verfügung.");
}

// Label and serial number of the drive's medium; kv::Error when the system gives none.
ScanMedium mediumOf(const DriveTable &drives, QChar letter)
{
    const std::optional<VolumeInformation> volume = drives.volumeInformation(letter);
    if (!volume)
        throw Error(QStringLiteral("Der Datenträger in Laufwerk %1: kann nicht gelesen werden.").arg(letter));
    return ScanMedium{volume->label, volume->serialText()};
}

} // namespace

CommandLineScan::CommandLineScan(Table &fileList, CatalogueState &state, ScanView &view)
    : m_fileList(fileList), m_state(state), m_view(view)
{
}

QString CommandLineScan::driveList()
{
    return DriveTable::load().logicalDriveList().toUpper();
}

bool CommandLineScan::openFileList(QString &why)
{
    filelist::OpenSteps steps;
    steps.showSettingsDialog = [this] { m_view.showSettingsDialog(); };
    steps.why = &why;
    return filelist::OpenFileList(m_fileList, steps);
}

QString CommandLineScan::notCreated(const QString &why)
{
    WriteLog(scanText::cannotCreate());
    filelist::closeFileList(m_fileList);
    if (why.isEmpty())
        return scanText::cannotCreate();
    // Where the engine said why (another program holds the file list, its device is full), so do the log
    // and the failure.
    WriteLog(why);
    return scanText::cannotCreate() + QLatin1Char(' ') + why;
}

QString CommandLineScan::walk(const QString &path, const ScanMedium &medium,
                              const MediumWalk::Options &options)
{
    const DriveTable drives = DriveTable::load();
    const DriveTable::Drive *drive = drives.drive(path[0]);
    const QString host = drives.hostPath(path);
    if (!drive || host.isEmpty())
        throw Error(QStringLiteral("Das Laufwerk %1: gibt es nicht.").arg(path[0]));
    const DriveWalk driveWalk(drive->root);
    filelist::FileRecordAdder adder(m_fileList, medium.label, medium.serialText);
    // A start folder that cannot be listed is the scan's failure, not a folder left out.
    MediumWalk::Options walkOptions = options;
    walkOptions.startFolderMustBeRead = true;
    const auto notWritten = [](const QString &reason) {
        const QString failure = reason.isEmpty() ? scanText::recordNotWritten()
                                                 : scanText::recordNotWritten() + QLatin1Char(' ') + reason;
        WriteLog(failure);
        return failure;
    };
    // Records are written in groups: a group that is committed survives a crash of the program. A
    // command-line scan reports nothing before its end, so its groups may be large: fewer commits write
    // the same index pages fewer times. A file list that another program writes meanwhile is waited for,
    // then it is the file list that failed, not the folder.
    try {
        m_fileList.beginBatch(10000);
    } catch (const Error &error) {
        return notWritten(error.message());
    }
    try {
        MediumWalk(driveWalk, adder, m_view, m_state, medium, walkOptions)
            .walk(path, storedFileName::toNative(host));
    } catch (...) {
        // What was walked stays: the session ended, or the walk failed, which is what to report.
        try {
            adder.finalWrite();
        } catch (const Error &) {
        }
        try {
            m_fileList.endBatch();
        } catch (const Error &) {
        }
        throw;
    }
    bool written = false;
    try {
        written = adder.writePending();
    } catch (const Error &) {
        // The last group was refused: the adder keeps why.
    }
    QString reason = adder.refusal();
    try {
        m_fileList.endBatch();
    } catch (const Error &error) {
        written = false;
        reason = error.message();
    }
    // A group the device could not take is gone, whatever was written after it.
    if (written && m_fileList.lostInBatch() == 0)
        return {};
    return notWritten(reason);
}

void CommandLineScan::buildSecondaryIndexes()
{
    filelist::BuildSecondaryIndexes(m_fileList, [this](int number) {
        if (number > 1)
            m_view.letMessagesRun();
    });
    m_view.letMessagesRun();
}

QString CommandLineScan::PromptThisDrive(const QString &startPath, Target target)
{
    const bool drive = target == Target::Drive;
    const QString what = drive ? QStringLiteral("Laufwerk ") : QStringLiteral("Verzeichnis ");
    QString path = startPath;
    WriteLog((drive ? QStringLiteral("Scanne folgendes Laufwerk: ")
                    : QStringLiteral("Scanne folgendes Verzeichnis: ")) +
             path.toUpper());

    std::optional<FileListGuard::Lease> lease = FileListGuard::take(FileListGuard::User::CommandLineScan);
    QString why;
    if (!lease || !openFileList(why)) {
        WriteLog(QStringLiteral("Problem bei Erzeugung der DB: Prompt this Drive"));
        return notCreated(why);
    }
    QString failure;
    try {
        filelist::PrepareFileListIndexes(m_fileList);
        if (!path.isEmpty() && MediumPresent(path[0])) {
            try {
                const ScanMedium medium = mediumOf(DriveTable::load(), path[0]);
                if (!path.endsWith(QLatin1Char('\\')))
                    path += QLatin1Char('\\');
                DescriptionSteps descriptions(m_view, m_state, false);
                const QString notWritten = walk(path, medium, MediumWalk::baum(false, &descriptions));
                if (!notWritten.isEmpty()) {
                    filelist::closeFileList(m_fileList);
                    return notWritten;
                }
                // Descriptions the catalogue did not take are lost: the folder was not scanned as asked. So
                // are those met while the scan catalogue could not be opened.
                QString refused = descriptions.finish();
                if (refused.isEmpty() && descriptions.metWithoutCatalogue())
                    refused = QStringLiteral("Es ist kein Katalog geöffnet, der sie aufnehmen kann.");
                if (refused.isEmpty()) {
                    WriteLog(what + path + QStringLiteral(" erfolgreich gescannt."));
                } else {
                    failure = QStringLiteral("Nicht alle Beschreibungen konnten in den Katalog geschrieben "
                                             "werden. ") +
                              refused;
                    WriteLog(failure);
                }
                filelist::closeFileList(m_fileList);
            } catch (const Abort &) {
                throw;
            } catch (const std::exception &error) {
                const QString noAccess =
                    QStringLiteral("Kein Zugriff auf ") + what + path + QStringLiteral(" möglich!");
                WriteLog(QStringLiteral("Problem bei: Prompt this Drive"));
                WriteLog(noAccess);
                failure = noAccess + QLatin1Char(' ') + messageOf(error);
            }
        } else {
            failure = QStringLiteral("Kein Datenträger in Laufwerk ") + path + QStringLiteral("!");
            WriteLog(failure);
        }
        if (SekIndexActive) {
            try {
                // Another run that scans into the same file list meanwhile is waited for.
                filelist::reopenExclusively(m_fileList);
                buildSecondaryIndexes();
            } catch (const Abort &) {
                throw;
            } catch (const std::exception &error) {
                WriteLog(QStringLiteral("Problem bei Erzeugung der Sekundärindizes: Prompt this Drive"));
                WriteLog(indexFailure(error));
            }
        }
    } catch (const Abort &) {
        filelist::closeFileList(m_fileList);
        WriteLog(QStringLiteral("Der Scan von ") + what + path +
                 QStringLiteral(" wurde abgebrochen: Prompt this Drive"));
        throw;
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral("Problem beim Laufwerkszugriff: Prompt this Drive"));
        failure = messageOf(error);
    }
    // Left open, the file list would keep the file search and the scan window off it.
    filelist::closeFileList(m_fileList);
    return failure;
}

QString CommandLineScan::baum2(const QString &root, const ScanMedium &medium)
{
    return walk(root, medium, MediumWalk::baum2());
}

QString CommandLineScan::prompt()
{
    const QString list = driveList();
    WriteLog(QStringLiteral("Scanne folgende Laufwerke: ") + list);

    std::optional<FileListGuard::Lease> lease = FileListGuard::take(FileListGuard::User::CommandLineScan);
    QString why;
    if (!lease || !openFileList(why))
        return notCreated(why);
    QStringList failures;
    QString root;
    try {
        filelist::PrepareFileListIndexes(m_fileList);
        bool indexesBuilt = false;
        for (qsizetype i = 0; i + 3 <= list.size(); i += 4) {
            root = list.mid(i, 3);
            if (MediumPresent(root[0])) {
                try {
                    const ScanMedium medium = mediumOf(DriveTable::load(), root[0]);
                    const QString notWritten = baum2(root.toUpper(), medium);
                    if (!notWritten.isEmpty()) {
                        // The last record could not be written: nothing after it would be either.
                        filelist::closeFileList(m_fileList);
                        return notWritten;
                    }
                    WriteLog(QStringLiteral("Laufwerk ") + root + QStringLiteral(" erfolgreich gescannt."));
                    filelist::closeFileList(m_fileList);
                } catch (const Abort &) {
                    throw;
                } catch (const std::exception &error) {
                    const QString noAccess =
                        QStringLiteral("Kein Zugriff auf Laufwerk ") + root + QStringLiteral(" möglich!");
                    WriteLog(noAccess);
                    failures.append(noAccess + QLatin1Char(' ') + messageOf(error));
                }
            } else {
                WriteLog(QStringLiteral("Kein Datenträger in Laufwerk ") + root + QStringLiteral("!"));
            }
            if (SekIndexActive && !indexesBuilt) {
                // Once per run: the drives after this one are walked with the indexes in place.
                indexesBuilt = true;
                try {
                    filelist::reopenExclusively(m_fileList);
                    buildSecondaryIndexes();
                } catch (const Abort &) {
                    throw;
                } catch (const std::exception &error) {
                    WriteLog(QStringLiteral("Sekundärindizes konnten nicht erzeugt werden: Prompt"));
                    WriteLog(indexFailure(error));
                }
            }
            // The next drive is walked on the file list shared, as other runs may scan into it too.
            filelist::closeFileList(m_fileList);
            m_fileList.open();
        }
        WriteLog(QStringLiteral("Laufwerksscan beendet."));
    } catch (const Abort &) {
        filelist::closeFileList(m_fileList);
        WriteLog(QStringLiteral("Der Scan von Laufwerk ") + root +
                 QStringLiteral(" wurde abgebrochen: Prompt"));
        throw;
    } catch (...) {
        filelist::closeFileList(m_fileList);
        throw;
    }
    filelist::closeFileList(m_fileList);
    return failures.join(u'\n');
}

} // namespace kv
