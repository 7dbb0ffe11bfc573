#include "cataloguer/scan/DescriptionSteps.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/scan/FileIdDiz.h"
#include "cataloguer/scan/FilesBbs.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Unpacker.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

// Reads at most limit bytes of a file named by its bytes; kv::Error when it cannot be read.
QByteArray readNative(const QByteArray &path, qint64 limit)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Error(QStringLiteral("Die Datei kann nicht geöffnet werden."));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error(QStringLiteral("Die Datei kann nicht geöffnet werden."));
    }
    const QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    return bytes;
}

} // namespace

DescriptionSteps::DescriptionSteps(ScanView &view, const CatalogueState &state, bool showStatus,
                                   std::function<bool()> stopRequested)
    : m_view(view), m_state(state), m_showStatus(showStatus), m_stopRequested(std::move(stopRequested))
{
}

void DescriptionSteps::run(const QString &folderText, const QByteArray &hostFolder, const QString &name,
                           const QByteArray &nativeName, const QString &extension)
{
    // Asked for every file of a scan: the settings first, and upper-casing (which never shortens a name)
    // only for names short enough.
    const bool list = ReadFilesBBS && name.size() <= 9 && name.toUpper() == QLatin1String("FILES.BBS");
    const bool archive = !list && ReadFileIDDIZ && fileIdDiz::archiveKind(extension);
    if (!list && !archive)
        return;
    if (!m_state.CatalogueOpen()) {
        m_metWithoutCatalogue = true;
        return;
    }
    if (list) {
        if (m_showStatus)
            m_view.status(QStringLiteral("Files.bbs wird gelesen..."));
        GetFileBBS(hostFolder + nativeName, folderText + name);
    } else {
        // The working folder has no short form to ask for: the folder itself is used, for every archive.
        readFileIdDiz(hostFolder, name, nativeName, extension);
    }
}

void DescriptionSteps::GetFileBBS(const QByteArray &hostPath, const QString &pathText)
{
    bool progressShown = false;
    try {
        QString text = CodePage::decode(CodePage::Dos437, readNative(hostPath, maximumListSize + 1));
        if (text.size() > maximumListSize) {
            // Cut where an entry ends: no name or description is taken in part.
            text.truncate(FilesBbsReader::wholeEntriesLength(text, maximumListSize));
            WriteLog(pathText + QStringLiteral(" ist größer als 16 MB; nur die vollständigen Einträge der "
                                               "ersten 16 MB werden gelesen: Get FileBBS"));
        }
        m_view.progressStart(std::min(FilesBbsReader::lineCount(text), 65535));
        progressShown = true;
        FilesBbsReader::Callbacks callbacks;
        callbacks.entry = [this](const QString &entryName, const QString &description) {
            add(entryName, description);
        };
        callbacks.step = [this] {
            m_view.progressStep();
            // A list of many thousand entries takes minutes to write: a scan on the main thread lets the
            // window, and the session's end, in meanwhile, as its walk does between files.
            m_view.letMessagesRun();
        };
        callbacks.stopRequested = [this] { return stopRequested(); };
        FilesBbsReader::read(text, callbacks);
        m_view.progressEnd();
    } catch (const Abort &) {
        if (progressShown)
            m_view.progressEnd();
        throw;
    } catch (const std::exception &) {
        if (progressShown)
            m_view.progressEnd();
        WriteLog(pathText + QStringLiteral(" konnte nicht gelesen werden: Get FileBBS"));
    }
}

void DescriptionSteps::add(const QString &name, const QString &description)
{
    try {
        m_view.addDescription(name, description);
    } catch (const Error &error) {
        refused(error.message());
        throw;
    }
}

void DescriptionSteps::refused(const QString &reason)
{
    if (m_refusal.isEmpty())
        m_refusal = reason;
}

QString DescriptionSteps::finish()
{
    try {
        m_view.writeDescriptions();
    } catch (const Error &error) {
        refused(error.message());
    }
    return m_refusal;
}

void DescriptionSteps::readFileIdDiz(const QByteArray &hostFolder, const QString &name,
                                     const QByteArray &nativeName, const QString &extension)
{
    const std::optional<fileIdDiz::ArchiveKind> kind = fileIdDiz::archiveKind(extension);
    if (!kind)
        return;
    const QString folder = QFile::decodeName(hostFolder);
    const QString archive = QFile::decodeName(hostFolder + nativeName);
    // A name the locale cannot spell cannot be handed to an unpacker: no description.
    if (QFile::encodeName(archive) != hostFolder + nativeName)
        return;
    const QString command =
        fileIdDiz::commandLine(*kind, fileIdDiz::archiveArgument(QFile::decodeName(nativeName)));
    UnpackResult result = Unpacker::extractDescription(command, folder, unpackerLimitMs, archive,
                                                       [this] { return stopRequested(); });
    // An unpacker that cannot be started fails the same way for every archive: said once, with why.
    if (result.status == UnpackResult::Status::NotStarted && !m_unpackerFailureLogged) {
        m_unpackerFailureLogged = true;
        WriteLog(QStringLiteral("Anwendung ist nicht ausführbar: Make it run"));
        WriteLog(result.message);
    }
    try {
        // Only a complete extraction counts: an unpacker stopped at its limit may have written a part.
        if (result.status == UnpackResult::Status::Extracted && !result.descriptionFile.isEmpty()) {
            const QString description = fileIdDiz::descriptionFrom(
                readNative(QFile::encodeName(result.descriptionFile), fileIdDiz::maximumSize));
            Unpacker::cleanUp(result);
            add(name, description);
        }
    } catch (const Abort &) {
        Unpacker::cleanUp(result);
        throw;
    } catch (const std::exception &) {
        // That archive gives no record.
    }
    Unpacker::cleanUp(result);
}

} // namespace kv
