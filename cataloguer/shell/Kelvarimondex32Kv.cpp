// KV files in the main window: opening one as the catalogue, importing one into the open catalogue, and
// exporting the open catalogue as one.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/Sichern.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/export/ExportFileName.h"
#include "cataloguer/kv/KvCatalogueReader.h"
#include "cataloguer/kv/KvCatalogueWriter.h"
#include "cataloguer/kv/KvFile.h"
#include "cataloguer/kv/KvFormat.h"
#include "cataloguer/kv/KvReader.h"
#include "cataloguer/kv/SorryOld.h"
#include "controls/FriendlyStatusBar.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableReplacement.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {

const QString ProgramCaption = QStringLiteral("Kelvarimondex/32 V.3.20");
const QString Geaendert = QStringLiteral("geändert");
const QString LoadFailed = QStringLiteral("Fehler beim Laden der Datei! Möglicherweise beschädigt!");
const QString CatalogueInUse = QStringLiteral(
    "Fehler beim Laden der Datei! Ein anderes Programm verwendet den Katalog „%1“; er bleibt, wie er ist.");
const QString ExportFailed = QStringLiteral("Fehler beim Exportieren der Datei!");

// Alt.KV gives Alt.db beside it.
QString catalogueNameOf(const QString &kvPath)
{
    return kvPath.chopped(2) + QStringLiteral("db");
}

void removeBuildFile(const QString &path)
{
    try {
        if (kv::Table::tableFileExists(path))
            kv::Table::deleteTableFile(path);
    } catch (const kv::Error &) {
        // It goes with the leftovers of the folder at the next open or start.
    }
}

// After a failed read the records read so far become the catalogue of the file's name, unless a
// catalogue of that name is there: that one is never replaced by a part of a file.
void keepRecordsRead(const QString &built, const QString &catalogue)
{
    try {
        if (kv::Table::tableFileExists(built) && !kv::Table::tableFileExists(catalogue)) {
            kv::replaceTableFile(built, catalogue);
            return;
        }
    } catch (const kv::Error &) {
    }
    removeBuildFile(built);
}

} // namespace

kv::FileDialogRequest TKelvarimondex32Main::importDialogDesign()
{
    kv::FileDialogRequest request;
    request.mode = kv::FileDialogMode::Open;
    request.title = QStringLiteral("KV-Dateien importieren");
    request.filter = QStringLiteral("Kelvarimondex Dateien (*.KV)|*.KV");
    request.fileName = QStringLiteral("*.KV");
    request.defaultExtension = QStringLiteral("KV");
    return request;
}

kv::FileDialogRequest TKelvarimondex32Main::exportDialogDesign()
{
    kv::FileDialogRequest request;
    request.mode = kv::FileDialogMode::Save;
    request.title = QStringLiteral("Daten in das KV-Format exportieren");
    request.filter = QStringLiteral("Kelvarimondex Dateien (*.KV)|*.KV");
    // The command asks before it replaces a file.
    request.overwritePrompt = false;
    // F1 opens the page of the menu item "Kelvarimondex-Dateien (*.KV)".
    request.help = kv::helpKey::opener(26);
    return request;
}

// --- opening a KV file as the catalogue -------------------------------------------------------------

void TKelvarimondex32Main::openKvFile(const QString &path, bool fromOpenLastFile)
{
    m_state.setCurrentFile(path);
    m_state.setCatalogueOpen(false);
    KV32.close();

    if (!KVFile.open(path)) {
        DeaktiviereControls();
        setWindowTitle(ProgramCaption);
        StatusBar->setPanelText(1, QString());
        return;
    }
    const QString catalogue = catalogueNameOf(path);
    if (KVFile.size() == 0) {
        KVFile.close();
        try {
            openBesideEmptyKvFile(catalogue);
        } catch (const kv::Error &error) {
            leaveCatalogueAfterFailure();
            kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
        }
        return;
    }

    m_state.setCurrentFile(catalogue);
    quint8 format = 0;
    try {
        format = KVFile.formatByte();
    } catch (const kv::Error &error) {
        KVFile.close();
        leaveCatalogueAfterFailure();
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
        return;
    }
    setCatalogueCaption(catalogue);
    if (format == kv::kvformat::CurrentFormat) {
        opennow14();
    } else if (format == kv::kvformat::OlderFormat) {
        opennow();
    } else {
        KVFile.close();
        showSorry(this);
        DeaktiviereControls();
        // No catalogue is open: the caption names none.
        setWindowTitle(ProgramCaption);
        UndoStep();
        if (fromOpenLastFile)
            m_state.setCatalogueSaved(true);
    }
}

// An empty KV file stands for the catalogue of its name beside it, opened as it is.
void TKelvarimondex32Main::openBesideEmptyKvFile(const QString &catalogue)
{
    m_state.setCatalogueBusy(true);
    m_state.setCurrentFile(catalogue);
    KV32.setExclusive(false);
    KV32.setIndexName(QString());
    KV32.setTableName(catalogue);
    KV32.setDatabaseName(kv::paths::extractFilePath(catalogue));
    indexStep();
    KV32.open();
    m_state.setCatalogueOpen(true);
    recentStep(catalogue);
    m_state.setCatalogueSaved(true);
    m_state.setChangeCount(0);
    setCatalogueCaption(catalogue);
    StatusBar->setPanelText(1, QString());
    AktiviereControls();
    UndoStep();
}

void TKelvarimondex32Main::opennow14()
{
    readKvIntoNewCatalogue(kv::kvformat::CurrentFormat);
}

void TKelvarimondex32Main::opennow()
{
    readKvIntoNewCatalogue(kv::kvformat::OlderFormat);
}

void TKelvarimondex32Main::readKvIntoNewCatalogue(quint8 format)
{
    const QString catalogue = m_state.CurrentFile();
    // Built under a name of its own beside the catalogue and put in its place only when complete. What
    // an open cut short by a crash left there goes first.
    kv::Table::removeLeftoverCopies(kv::paths::extractFilePath(catalogue));
    const QString built = kv::temporaryTablePath(catalogue);
    showBusy(true);
    m_state.setCatalogueBusy(true);
    // The controls bound to the catalogue hear of it once it is in place, not of every record.
    KV32.disableControls();
    try {
        const QByteArray bytes = KVFile.readAll();
        kv::KvReader reader(bytes, format);
        const qint64 announced = reader.announcedCount();
        showProgress(announced);

        KV32.setExclusive(false);
        KV32.setIndexName(QString());
        KV32.setTableName(built);
        KV32.setDatabaseName(kv::paths::extractFilePath(catalogue));
        KV32.createTable();
        indexStep();
        KV32.open();
        QCoreApplication::processEvents();
        kv::KvCatalogueReader(KV32, true).readAll(reader, format, [this] { advanceProgress(); });
        KVFile.close();

        KV32.close();
        // A catalogue of that name that another program or table holds stays as it is.
        kv::replaceTableFile(built, catalogue);
        KV32.setTableName(catalogue);
        KV32.open();
        KV32.enableControls();
    } catch (const kv::Error &error) {
        KV32.close();
        KV32.enableControls();
        keepRecordsRead(built, catalogue);
        KVFile.close();
        hideProgress();
        showBusy(false);
        m_state.setCatalogueBusy(false);
        leaveCatalogueAfterFailure();
        // The file was read whole; it is the catalogue that cannot be replaced now.
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              error.message() == kv::engineMessages::tableInUse(catalogue)
                                  ? CatalogueInUse.arg(catalogue)
                                  : LoadFailed);
        return;
    }
    m_state.setCatalogueOpen(true);
    m_state.setCatalogueSaved(true);
    hideProgress();
    m_state.setChangeCount(0);
    StatusBar->setPanelText(1, QString());
    AktiviereControls();
    // The catalogue joins the recent-file list once it is in place, not while it is being built.
    recentStep(catalogue);
}

// --- importing a KV file into the open catalogue -------------------------------------------------

void TKelvarimondex32Main::Import()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    if (!m_state.CatalogueSaved()) {
        auto prompt = std::make_unique<TDatenSichern>(this, [this] { SaveItemClick(); });
        DatenSichern = prompt.get();
        prompt->exec();
        DatenSichern = nullptr;
    }
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(ImportDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    const QString path = chosen.fileName();
    ImportDialog.initialFolder = kv::paths::extractFilePath(path);
    const QString extension = kv::paths::extractFileExt(path);
    if (extension != QLatin1String(".kv") && extension != QLatin1String(".KV"))
        return;
    if (path == OpenDialogFileName) {
        kv::dialogs().showBox(kv::MessageBoxKind::Notice,
                              QStringLiteral("Achtung: Sie versuchen eine bereits geöffnete Datei zu "
                                             "importieren! Das ist nicht möglich, der Vorgang wird "
                                             "abgebrochen!"));
        return;
    }
    if (!KVFile.open(path)) {
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError,
                              QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(path));
        return;
    }
    if (KVFile.size() == 0) {
        kv::dialogs().showBox(kv::MessageBoxKind::Notice,
                              QStringLiteral("Die von Ihnen gewählte Datei ist leer! Ein Import hat daher "
                                             "keinen Sinn!"));
        KVFile.close();
        return;
    }
    quint8 format = 0;
    try {
        format = KVFile.formatByte();
    } catch (const kv::Error &error) {
        KVFile.close();
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
        return;
    }
    if (format == kv::kvformat::OlderFormat) {
        Importnow();
    } else if (format == kv::kvformat::CurrentFormat) {
        Importnow14();
    } else {
        KVFile.close();
        showSorry(this);
    }
}

void TKelvarimondex32Main::Importnow14()
{
    importKv(kv::kvformat::CurrentFormat);
}

void TKelvarimondex32Main::Importnow()
{
    importKv(kv::kvformat::OlderFormat);
}

void TKelvarimondex32Main::importKv(quint8 format)
{
    showBusy(true);
    m_state.setCatalogueBusy(true);
    // A failed import leaves the saved state and its word as they were.
    const bool savedBefore = m_state.CatalogueSaved();
    const QString wordBefore = StatusBar->panelText(1);
    // The grid and the editor hear of the import once, when it ends, not of every record.
    KV32.disableControls();
    try {
        const QByteArray bytes = KVFile.readAll();
        kv::KvReader reader(bytes, format);
        showProgress(reader.announcedCount());
        QCoreApplication::processEvents();
        kv::KvCatalogueReader(KV32, false).readAll(reader, format, [this] { advanceProgress(); });
    } catch (const kv::Error &) {
        KV32.enableControls();
        hideProgress();
        showBusy(false);
        KVFile.close();
        m_state.setCatalogueBusy(false);
        m_state.setCatalogueSaved(savedBefore);
        StatusBar->setPanelText(1, wordBefore);
        kv::dialogs().showBox(kv::MessageBoxKind::Error, LoadFailed);
        return;
    }
    KV32.enableControls();
    KVFile.close();
    hideProgress();
    m_state.setCatalogueSaved(false);
    StatusBar->setPanelText(1, Geaendert);
    m_state.setCatalogueBusy(false);
    showBusy(false);
}

// --- exporting the catalogue -----------------------------------------------------------------------

void TKelvarimondex32Main::ExpKVItemClick()
{
    // The catalogue Alt.db proposes Alt.
    ExportDialog.fileName = kv::exportName::presetFrom(KV32.tableName());
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(ExportDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    QString path = chosen.fileName();
    ExportDialog.initialFolder = kv::paths::extractFilePath(path);
    if (kv::paths::extractFileExt(path).toUpper() != QLatin1String(".KV"))
        path += QStringLiteral(".KV");
    if (!MayReplace(path))
        return;
    ExportToKV(path);
}

void TKelvarimondex32Main::ExportToKV(const QString &fileName)
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    // Written beside the target and put in its place when complete: a failed export leaves no cut
    // file, and an older file of that name stays as it was.
    QSaveFile file(fileName);
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw kv::Error(file.errorString());
        showBusy(true);
        m_state.setCatalogueBusy(true);
        KV32.disableControls();
        kv::writeCatalogueAsKv(KV32, file, QDateTime::currentDateTime(),
                               {[this](qint64 count) {
                                    showProgress(count);
                                    QCoreApplication::processEvents();
                                },
                                [this] { advanceProgress(); }});
        KV32.enableControls();
        if (!file.commit())
            throw kv::Error(file.errorString());
    } catch (const kv::Error &) {
        file.cancelWriting();
        if (KV32.controlsDisabled())
            KV32.enableControls();
        kv::dialogs().showBox(kv::MessageBoxKind::Error, ExportFailed);
        hideProgress();
        m_state.setCatalogueBusy(false);
        showBusy(false);
        // A catalogue that could not be reopened is shown as closed.
        if (!KV32.active())
            leaveCatalogueAfterFailure();
        return;
    }
    hideProgress();
    m_state.setCatalogueBusy(false);
    showBusy(false);
}
