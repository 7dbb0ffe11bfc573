// Saving, backups and autosave of the main window: the save and save-as commands, the backup copies
// into ProgramDir + "Backup/", and the automatic save with its timer and change triggers.

#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "controls/FriendlyStatusBar.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/UserAction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Gesichert = QStringLiteral("gesichert");

// Opens the catalogue again after a failed copy; the copy's error is the one to report.
void reopenQuietly(kv::Table &table)
{
    try {
        table.open();
    } catch (const kv::Error &) {
    } catch (const kv::Abort &) {
    }
}

} // namespace

kv::FileDialogRequest TKelvarimondex32Main::saveDialogDesign()
{
    kv::FileDialogRequest request;
    request.mode = kv::FileDialogMode::Save;
    request.filter = QStringLiteral("Kelvarimondex DB-Dateien (*.DB)|*.DB");
    request.defaultExtension = QStringLiteral("*.DB");
    // The command asks before replacing a file itself.
    request.overwritePrompt = false;
    return request;
}

QString TKelvarimondex32Main::backupPathFor(const QString &catalogueFile)
{
    return ProgramDir + QStringLiteral("Backup/") + QFileInfo(catalogueFile).fileName();
}

void TKelvarimondex32Main::copyWithProgress(const QString &source, const QString &target)
{
    showProgress(0);
    // Closing writes the last changes into the file: its time is known after that.
    KV32.close();
    const QDateTime sourceTime = QFileInfo(source).lastModified();
    try {
        qint64 size = -1;
        kv::Table::copyTable(source, target, [this, &size](qint64 copied, qint64 total) {
            if (total != size) {
                size = total;
                showProgress(total);
            }
            setProgress(copied);
        });
    } catch (...) {
        reopenQuietly(KV32);
        setProgress(0);
        hideProgress();
        throw;
    }
    // Back to 0 after each file.
    setProgress(0);
    // The copy keeps the date and time of its source; a copy without them is still a good copy.
    QFile copy(target);
    if (copy.open(QIODevice::ReadOnly))
        copy.setFileTime(sourceTime, QFileDevice::FileModificationTime);
    KV32.open();
    hideProgress();
}

// Copies cut short by a crash (a backup, a save as) leave temporary files beside their targets: those in
// the backup folder and beside the last catalogue go at the start.
void TKelvarimondex32Main::removeLeftoverCopies()
{
    if (!ProgramDir.isEmpty())
        kv::Table::removeLeftoverCopies(ProgramDir + QStringLiteral("Backup"));
    if (!FileToLoad.isEmpty())
        kv::Table::removeLeftoverCopies(QFileInfo(FileToLoad).path());
}

void TKelvarimondex32Main::makeBackupCopies()
{
    const QString folder = ProgramDir + QStringLiteral("Backup");
    if (!kv::folders::forceDirectories(folder))
        throw kv::Error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
    // The engine keeps a catalogue with its indexes and memo data in its one file.
    const QString source = KV32.filePath();
    copyWithProgress(source, backupPathFor(source));
}

void TKelvarimondex32Main::SaveItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    // A failure reaches the application's error box; a refused post (kv::Abort) has said why itself.
    kv::runUserAction([this] { saveCatalogue(); });
}

void TKelvarimondex32Main::saveCatalogue()
{
    kv::postPendingCatalogueRecord(KV32);
    m_state.setCatalogueSaved(true);
    StatusBar->setPanelText(1, Gesichert);
    if (Backup)
        makeBackupCopies();
}

void TKelvarimondex32Main::ExitItemClick2()
{
    SaveItemClick();
}

void TKelvarimondex32Main::SaveAsItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(SaveDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    const QString target = chosen.fileName();
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !AgreesToOverwrite())
        return;
    kv::runUserAction([&] {
        kv::postPendingCatalogueRecord(KV32);
        m_state.setCatalogueSaved(true);
        StatusBar->setPanelText(1, Gesichert);
        const QString source = KV32.filePath();
        // Saving onto the open catalogue itself leaves nothing to copy.
        if (!targetInfo.exists() || targetInfo.canonicalFilePath() != QFileInfo(source).canonicalFilePath())
            copyWithProgress(source, target);
        if (Backup)
            makeBackupCopies();
    });
}

void TKelvarimondex32Main::AutoSaving()
{
    if (!AutoSave || m_state.CatalogueSaved())
        return;
    try {
        showBusy(true);
        m_state.setChangeCount(0);
        kv::postPendingCatalogueRecord(KV32);
        KV32.close();
        m_state.setCatalogueSaved(true);
        if (Backup)
            makeBackupCopies();
        showBusy(false);
        StatusBar->setPanelText(1, Gesichert);
        KV32.open();
    } catch (const kv::Abort &) {
        // A handler refused the post: the record stays pending and the catalogue unsaved.
        showBusy(false);
    } catch (const kv::Error &) {
        reopenQuietly(KV32);
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Fehler bei der automatischen Sicherung!"));
        WriteLog(QStringLiteral("Fehler bei der automatischen Sicherung: AutoSaving"));
        hideProgress();
        showBusy(false);
    }
}

void TKelvarimondex32Main::AutoSaveTimerTimer()
{
    // A tick during a long catalogue operation is skipped, not postponed.
    if (!m_state.CatalogueOpen() || m_state.CatalogueBusy())
        return;
    m_state.setChangeCount(0);
    AutoSaving();
}

void TKelvarimondex32Main::countDescriptionChange()
{
    const int count = m_state.countChange();
    if (count >= AutoSaveValue && AutoSave && ASAender) {
        m_state.setChangeCount(0);
        AutoSaving();
    }
}
