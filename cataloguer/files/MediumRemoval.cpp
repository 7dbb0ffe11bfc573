/*
 * Removes a medium under a FileListGuard lease. Once the lease is taken, BusyScope holds
 * CatalogueBusy and the busy display while the file-list table is closed, the medium's records are
 * deleted and then its check-file line is removed. The first kv::Error stops the remaining steps,
 * so a failed deletion leaves the line in place. The lease is released before any error box
 * appears.
 */
#include "cataloguer/files/MediumRemoval.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/files/MediumRecords.h"
#include "cataloguer/files/RegisteredMedia.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

namespace kv {

namespace {

// CatalogueBusy (which keeps the autosave idle) and the busy display, for one removal.
class BusyScope {
public:
    BusyScope(CatalogueState &state, const std::function<void(bool)> &show) : m_state(state), m_show(show)
    {
        m_state.setCatalogueBusy(true);
        if (m_show)
            m_show(true);
    }
    ~BusyScope()
    {
        m_state.setCatalogueBusy(false);
        if (m_show)
            m_show(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    CatalogueState &m_state;
    // This is a reference to the Steps member, so the scope must not outlive the MediumRemoval
    // that owns it.
    const std::function<void(bool)> &m_show;
};

} // namespace

MediumRemoval::MediumRemoval(Table &fileList, CatalogueState &state, Steps steps)
    : m_fileList(fileList), m_state(state), m_steps(std::move(steps))
{
}

QString MediumRemoval::failureText(const QString &reason)
{
    return QStringLiteral("Der Datenträger konnte nicht entfernt werden!\r\n\r\n") + reason;
}

bool MediumRemoval::remove(const QString &label, const QString &serial)
{
    std::optional<FileListGuard::Lease> lease =
        FileListGuard::takeOrTell(FileListGuard::User::MediumRemoval, m_steps.fileSearchLetsGo);
    if (!lease)
        return false;

    QString failure;
    {
        // Whatever happens, the busy state ends with the removal.
        const BusyScope busy(m_state, m_steps.showBusy);
        try {
            // The table is closed so the deletion, which runs on a connection of its own, finds no
            // table object open on the file.
            filelist::closeFileList(m_fileList);
            mediumrecords::deleteMediumRecords(DatenbankPfad, label, serial, m_steps.letMessagesRun);
            registeredmedia::removeFromCheckFile(CheckFile::line(label, serial));
        } catch (const Error &error) {
            failure = error.message();
        }
    }
    // The lease is released after the busy scope has ended and before the error box, so the box
    // never holds the file list.
    lease->release();
    if (!failure.isEmpty()) {
        dialogs().showBox(MessageBoxKind::Error, failureText(failure));
        return false;
    }
    return true;
}

} // namespace kv
