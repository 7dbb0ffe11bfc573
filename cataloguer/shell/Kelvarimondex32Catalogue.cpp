// The catalogue table's commands of the main window: creating, opening (also merging a folder's
// catalogues into one), closing and deleting a catalogue, importing a second one, the secondary indexes
// that follow the sort settings, the sort commands, the catalogue's record events and its record count.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/RecordEditorHist.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/RecentFileList.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/TDBStatusLabel.h"
#include "engine/EngineError.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/UserAction.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const QString ProgramCaption = QStringLiteral("Kelvarimondex/32 V.3.20");
const QString DbExtension = QStringLiteral(".DB");
const QString KvExtension = QStringLiteral(".KV");
const QString NameField = QStringLiteral("Name");
constexpr int MergeFilter = 3; // "Alle *.DB in eine Datei laden"

// The secondary indexes in the order MakeIndizes handles them, with the setting that keeps each.
struct SortIndex {
    const std::atomic<bool> *setting;
    const char *name;
    const char *fields;
};
const SortIndex SortIndexes[] = {
    {&DatentraegerNrInd, "DatentraegerNrIndex", "DatentraegerNr;Name"},
    {&DatentraegerInd, "DatentraegerIndex", "Datentraeger;Name"},
    {&LabelInd, "LabelIndex", "Label;Name"},
    {&Gesamte_GroesseInd, "Gesamte_GroesseIndex", "Gesamte_Groesse;Name"},
    {&Freier_SpeicherInd, "Freier_SpeicherIndex", "Freier_Speicher;Name"},
    {&StatusInd, "StatusIndex", "Status;Name"},
    {&KategorieInd, "KategorieIndex", "Kategorie;Name"},
    {&LaufwerkInd, "LaufwerkIndex", "Laufwerk;Name"},
};

// Every index kv32 makes on a catalogue: the primary index and those the settings may keep.
QList<kv::IndexDef> catalogueIndexes()
{
    QList<kv::IndexDef> indexes{kv::catalogueKey()};
    for (const SortIndex &index : SortIndexes)
        indexes.append(
            {QLatin1String(index.name), QString::fromLatin1(index.fields).split(u';'), false, false, false});
    return indexes;
}

using kv::paths::extractFileName;
using kv::paths::extractFilePath;

// The file name's extension from its last point on, upper-cased (".DB"); empty without one.
QString upperExtension(const QString &path)
{
    return kv::paths::extractFileExt(path).toUpper();
}

void showApplicationError(const kv::Error &error)
{
    kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
}

// Only a table with the catalogue's fields, in their order, is a catalogue: a batch move pairs fields by
// position, and the commands name them.
void requireCatalogueFields(const kv::DataSet &table, const QString &path)
{
    const QList<kv::FieldDef> found = table.fieldDefList();
    const QList<kv::FieldDef> expected = kv::catalogueFieldDefs();
    bool same = found.size() == expected.size();
    for (qsizetype i = 0; same && i < found.size(); ++i)
        same = found[i].name.compare(expected[i].name, Qt::CaseInsensitive) == 0 &&
               found[i].type == expected[i].type;
    if (!same)
        throw kv::Error(kv::engineMessages::notATable(path));
}

// A catalogue made elsewhere without its primary index may hold a name twice; the index cannot be made then.
QString duplicateNameMessage(const QVariant &name, const QString &path)
{
    if (name.isNull())
        return QStringLiteral(
                   "Der Katalog enthält mehrere Einträge ohne Programmnamen; jeder Eintrag braucht "
                   "einen eigenen Namen. Datei: %1")
            .arg(path);
    return QStringLiteral("Der Katalog enthält den Programmnamen „%1“ mehrfach; jeder Name darf nur einmal "
                          "vorkommen. Datei: %2")
        .arg(name.toString(), path);
}

// Refuses a damaged or foreign file, or a catalogue whose primary index cannot be made, before anything
// of the open catalogue is given up. The file is only looked at: a refused one stays byte for byte.
void requireCatalogueFile(const QString &path)
{
    kv::Table probe;
    probe.setTableName(path);
    probe.setReadOnly(true);
    probe.open();
    requireCatalogueFields(probe, path);
    if (probe.hasPrimaryIndex())
        return;
    const QVariantList duplicate = probe.duplicateKey({NameField});
    if (!duplicate.isEmpty())
        throw kv::Error(duplicateNameMessage(duplicate.front(), path));
}

// Reads the catalogue file at path into the import table and has the batch move (import table into the
// open catalogue) append and update from it. A file that is no catalogue, or cannot be read, raises
// kv::Error; the caller then closes the import table.
void appendCatalogueFile(kv::Table &import, kv::BatchMove &batchMove, const QString &path)
{
    import.close();
    import.setTableName(extractFileName(path));
    import.setDatabaseName(extractFilePath(path));
    import.open();
    requireCatalogueFields(import, path);
    batchMove.execute();
    import.close();
}

// Holds back the catalogue's reports to its controls while a command reopens it several times: each
// report would have the controls read the whole order again.
class ControlsHeld {
public:
    explicit ControlsHeld(kv::DataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsHeld()
    {
        try {
            m_dataSet.enableControls();
        } catch (...) {
            // The controls read the catalogue again at its next report.
        }
    }
    ControlsHeld(const ControlsHeld &) = delete;
    ControlsHeld &operator=(const ControlsHeld &) = delete;

private:
    kv::DataSet &m_dataSet;
};

} // namespace

void TKelvarimondex32Main::createCatalogueCommands()
{
    OpenDialog.mode = kv::FileDialogMode::Open;
    OpenDialog.defaultExtension = QStringLiteral("DB");
    OpenDialog.filter = QStringLiteral("Kelvarimondex32 DB-Dateien (*.DB)|*.DB|Kelvarimondex KV-Dateien "
                                       "(*.KV)|*.KV|Alle *.DB in eine Datei laden|*.DB");
    NewDialog.mode = kv::FileDialogMode::Open;
    NewDialog.title = QStringLiteral("Datei neu anlegen");
    NewDialog.filter = QStringLiteral("Kelvarimondex Dateien (*.DB)|*.DB");
    // No default extension: a name without one gets ".db" from the command, so the file is named as
    // the command says, not in the dialog's capitals.
    NewDialog.overwritePrompt = true;
    KV32OpenImport.mode = kv::FileDialogMode::Open;
    KV32OpenImport.defaultExtension = QStringLiteral("*.DB");
    KV32OpenImport.filter = QStringLiteral("Kelvarimondex32-Dateien (*.DB)|*.DB");
    KV32OpenImport.fileMustExist = true;

    KV32.setOwnIndexes(catalogueIndexes());
    KV32.afterInsert = [this](kv::DataSet &dataSet) { KV32AfterInsert(dataSet); };
    KV32.afterEdit = [this](kv::DataSet &dataSet) { KV32AfterEdit(dataSet); };
    KV32.afterPost = [this](kv::DataSet &dataSet) { KV32AfterPost(dataSet); };
    KV32.afterDelete = [this](kv::DataSet &dataSet) { KV32AfterDelete(dataSet); };

    // "n von count" while a catalogue is open; narrow enough for its panel.
    DBStatusLabel1->setFormat(QStringLiteral("%1 von %2"));
    DBStatusLabel1->setDataSource(&KV32DS);
}

// --- steps shared by the commands ------------------------------------------------------------------

// The catalogue gets its primary index on "Name" before it is opened, when it has none.
void TKelvarimondex32Main::indexStep()
{
    // A catalogue on read-only media is shown as it is, with the indexes it has.
    if (KV32.hasPrimaryIndex() || !kv::Table::tableFileWritable(KV32.filePath()))
        return;
    KV32.setExclusive(true);
    try {
        KV32.open();
        KV32.addIndex(kv::catalogueKey());
    } catch (...) {
        KV32.close();
        KV32.setExclusive(false);
        throw;
    }
    KV32.close();
    KV32.setIndexName(QString());
    KV32.setExclusive(false);
}

void TKelvarimondex32Main::recentStep(const QString &path)
{
    MRUManager1->add(path);
}

void TKelvarimondex32Main::settingStep(const QString &path)
{
    // Opening and creating never depend on the setting being written (a damaged settings file refuses
    // every write): the catalogue stays open, and the failure is said once in a run and logged.
    static bool said = false;
    try {
        kv::settings::writeFileToLoad(path);
    } catch (const kv::Error &error) {
        WriteLog(error.message());
        if (said)
            return;
        said = true;
        kv::dialogs().showBox(
            kv::MessageBoxKind::Error,
            QStringLiteral("Der geöffnete Katalog kann nicht als zuletzt geöffneter vermerkt "
                           "werden; er wird beim nächsten Start nicht wieder geöffnet.\n") +
                error.message());
    }
}

void TKelvarimondex32Main::setCatalogueCaption(const QString &path)
{
    setWindowTitle(ProgramCaption + QStringLiteral("  [") + extractFileName(path) + u']');
}

// After a failure half-way through an open, the window shows plainly that no catalogue is open.
void TKelvarimondex32Main::leaveCatalogueAfterFailure()
{
    KV32.close();
    KV32.setExclusive(false);
    KV32.setIndexName(QString());
    m_state.setCatalogueOpen(false);
    m_state.setCatalogueSaved(true);
    m_state.setChangeCount(0);
    StatusBar->setPanelText(1, QString());
    setWindowTitle(ProgramCaption);
    DeaktiviereControls();
}

// Opens a ".db" catalogue in place of the open one: its primary index made when missing, its
// secondary indexes brought into line with the settings when a catalogue was open before.
void TKelvarimondex32Main::openCatalogue(const QString &path)
{
    const ControlsHeld held(KV32);
    m_state.setCatalogueBusy(true);
    KV32.close();
    showBusy(true);
    m_state.setCurrentFile(path);
    KV32.setExclusive(false);
    // Every open starts in name order; an index of the previous catalogue need not exist in this one.
    KV32.setIndexName(QString());
    KV32.setTableName(path);
    KV32.setDatabaseName(extractFilePath(path));
    indexStep();
    MakeIndizes();
    KV32.open();
    m_state.setCatalogueOpen(true);
    m_state.setCatalogueSaved(true);
    recentStep(path);
    settingStep(path);
    UndoStep();
    setCatalogueCaption(path);
    AktiviereControls();
}

// Creates an empty catalogue (replacing a file of that name) and makes it the open one.
void TKelvarimondex32Main::createCatalogue(const QString &path)
{
    const ControlsHeld held(KV32);
    KV32.close();
    KV32.setExclusive(false);
    KV32.setIndexName(QString());
    KV32.setTableName(path);
    KV32.setDatabaseName(extractFilePath(path));
    KV32.createTable();
    indexStep();
    KV32.open();
    m_state.setCurrentFile(path);
    m_state.setCatalogueOpen(true);
    m_state.setCatalogueSaved(true);
    AktiviereControls();
    m_state.setChangeCount(0);
    StatusBar->setPanelText(1, QString());
    setCatalogueCaption(path);
    m_state.setKeptCatalogueName(path);
    recentStep(path);
    settingStep(path);
    m_state.setCatalogueBusy(false);
    UndoStep();
}

// Fills the target with every other catalogue of its folder, by name order; a name found again takes
// the values of the later file. A file that is no catalogue or cannot be read is skipped silently.
void TKelvarimondex32Main::mergeFolder(const QString &target)
{
    const ControlsHeld held(KV32);
    m_state.setCatalogueBusy(true);
    m_state.setCurrentFile(target);
    m_state.setCatalogueOpen(true);
    const QString folder = extractFilePath(target);
    KV32.close();
    KV32.setExclusive(false);
    KV32.setIndexName(QString());
    KV32.setTableName(extractFileName(target));
    KV32.setDatabaseName(folder);
    KV32.createTable();
    indexStep();
    KV32.open();
    showBusy(true);

    const QString tableName = KV32.tableName().toUpper();
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.fileName().toUpper() == tableName)
            continue;
        try {
            appendCatalogueFile(KV32Import, BatchMove2, file.filePath());
        } catch (const kv::Error &) {
            KV32Import.close();
        }
    }

    showBusy(false);
    m_state.setCatalogueSaved(true);
    AktiviereControls();
    m_state.setChangeCount(0);
    StatusBar->setPanelText(1, QString());
    setCatalogueCaption(target);
    m_state.setKeptCatalogueName(m_state.CurrentFile());
    recentStep(m_state.CurrentFile());
    settingStep(m_state.CurrentFile());
    UndoStep();
    m_state.setCatalogueBusy(false);
}

// A file that holds no catalogue is refused with the open catalogue left open; a failure partway through
// the open leaves the window without a catalogue.
void TKelvarimondex32Main::openChosenCatalogue(const QString &path)
{
    if (!kv::runUserAction([&] { requireCatalogueFile(path); }))
        return;
    try {
        openCatalogue(path);
    } catch (const kv::Error &error) {
        leaveCatalogueAfterFailure();
        showApplicationError(error);
    }
}

// --- commands --------------------------------------------------------------------------------------

void TKelvarimondex32Main::OpenLastFile()
{
    const QString path = FileToLoad;
    const QString extension = upperExtension(path);
    if (extension == KvExtension)
        openKvFile(path, true);
    if (extension != DbExtension || !kv::Table::tableFileExists(path))
        return;
    openChosenCatalogue(path);
}

void TKelvarimondex32Main::OpenItemClick()
{
    if (m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(OpenDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    OpenDialog.filterIndex = chosen.filterIndex;
    const QString path = chosen.fileName();
    OpenDialogFileName = path;
    OpenDialog.initialFolder = extractFilePath(path);
    const QString extension = upperExtension(path);

    if (chosen.filterIndex == MergeFilter) {
        // Merging replaces the chosen file; one that holds a catalogue is kept unless the user agrees.
        if (kv::Table::tableFileExists(path) && !AgreesToOverwrite())
            return;
        try {
            mergeFolder(path);
        } catch (const kv::Error &error) {
            KV32Import.close();
            leaveCatalogueAfterFailure();
            showApplicationError(error);
        }
        return;
    }
    if (extension == KvExtension) {
        openKvFile(path, false);
        return;
    }
    // Another extension opens nothing, and the open catalogue stays open.
    if (extension != DbExtension)
        return;
    openChosenCatalogue(path);
}

void TKelvarimondex32Main::NeuItemClick()
{
    if (m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(NewDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    QString path = chosen.fileName();
    NewDialog.initialFolder = extractFilePath(path);
    m_state.setCatalogueBusy(true);
    if (upperExtension(path) != DbExtension)
        path += QStringLiteral(".db");
    try {
        if (kv::Table::tableFileExists(path)) {
            if (!AgreesToOverwrite()) {
                m_state.setCatalogueBusy(false);
                return;
            }
            KV32.close();
            kv::Table::deleteTableFile(path);
        }
        createCatalogue(path);
    } catch (const kv::Error &) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error, QStringLiteral("Fehler beim Erstellen der Datei!"));
        m_state.setCatalogueBusy(false);
        if (!KV32.active())
            leaveCatalogueAfterFailure();
    }
}

void TKelvarimondex32Main::SchliessenItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    KV32.close();
    StatusBar->setPanelText(1, QString());
    setWindowTitle(ProgramCaption);
    m_state.setCatalogueSaved(true);
    m_state.setCatalogueOpen(false);
    m_state.setChangeCount(0);
    UndoStep();
    DeaktiviereControls();
}

void TKelvarimondex32Main::Loesch()
{
    if (m_state.CatalogueOpen() && !m_state.TreeBuildRunning())
        LoeschenItemClick();
}

void TKelvarimondex32Main::LoeschenItemClick()
{
    if (kv::dialogs().showBox(kv::MessageBoxKind::WarningYesNo,
                              QStringLiteral("Soll die geöffnete Datei gelöscht werden?")) !=
        kv::MessageBoxButton::Yes)
        return;
    try {
        KV32.close();
        KV32.deleteTable();
        m_state.setCatalogueBusy(false);
        StatusBar->setPanelText(1, QString());
        setWindowTitle(ProgramCaption);
        m_state.setCatalogueSaved(true);
        m_state.setCatalogueOpen(false);
        m_state.setChangeCount(0);
        DeaktiviereControls();
    } catch (const kv::Error &) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error, QStringLiteral("Fehler beim Löschen der Datei!"));
        // The file is still there (another program holds it): the catalogue stays open.
        try {
            KV32.open();
        } catch (const kv::Error &) {
            leaveCatalogueAfterFailure();
        }
    }
}

void TKelvarimondex32Main::ImportDBClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(KV32OpenImport);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    const QString path = chosen.fileName();
    KV32OpenImport.initialFolder = extractFilePath(path);
    if (upperExtension(path) != DbExtension)
        return;
    try {
        showBusy(true);
        appendCatalogueFile(KV32Import, BatchMove2, path);
        showBusy(false);
        kv::dialogs().showBox(kv::MessageBoxKind::Notice,
                              QStringLiteral("Die Datei ") + extractFileName(path).toUpper() +
                                  QStringLiteral(" wurde der Datenbank hinzugefügt!"));
    } catch (const kv::Error &error) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Fehler beim Laden der Datei: ") + error.message());
        KV32Import.close();
        showBusy(false);
    }
}

void TKelvarimondex32Main::MRUManager1Click(const QString &fileName)
{
    FileToLoad = fileName;
    OpenLastFile();
}

// --- secondary indexes and sort order ---------------------------------------------------------------

void TKelvarimondex32Main::MakeIndizes()
{
    if (!m_state.CatalogueOpen() || !kv::Table::tableFileWritable(KV32.filePath()))
        return;
    const ControlsHeld held(KV32);
    KV32.close();
    KV32.setIndexName(QString());
    for (const SortIndex &index : SortIndexes) {
        const QString name = QLatin1String(index.name);
        KV32.setExclusive(true);
        try {
            if (index.setting->load()) {
                // A file that cannot be opened says why itself.
                KV32.open();
                try {
                    KV32.setIndexName(name);
                } catch (const kv::Error &) {
                    // Missing: made now.
                    KV32.close();
                    KV32.addIndex(name, QLatin1String(index.fields));
                }
            } else {
                try {
                    KV32.open();
                    KV32.deleteIndex(name);
                } catch (const kv::Error &) {
                    // There was none to delete.
                }
            }
        } catch (...) {
            KV32.close();
            KV32.setIndexName(QString());
            KV32.setExclusive(false);
            throw;
        }
        KV32.close();
        KV32.setIndexName(QString());
        KV32.setExclusive(false);
    }
    KV32.open();
}

void TKelvarimondex32Main::makeIndizes()
{
    MakeIndizes();
}

void TKelvarimondex32Main::sortBy(const QString &indexName)
{
    kv::runUserAction([&] {
        // A catalogue made by "&Neu..." and opened at the next start has only its name index; the sort
        // builds the indexes its settings keep (the record being entered is written first) and sorts.
        const auto keptBySettings = [&] {
            for (const SortIndex &index : SortIndexes)
                if (indexName.compare(QLatin1String(index.name), Qt::CaseInsensitive) == 0)
                    return index.setting->load();
            return false;
        };
        if (!indexName.isEmpty() && KV32.active() && !KV32.hasIndex(indexName) && keptBySettings()) {
            KV32.checkBrowseMode();
            const kv::Bookmark here = KV32.bookmark();
            MakeIndizes();
            if (here.isValid() && KV32.bookmarkValid(here))
                KV32.gotoBookmark(here);
        }
        KV32.setIndexName(indexName);
    });
}

void TKelvarimondex32Main::Name1Click()
{
    sortBy(QString());
}

void TKelvarimondex32Main::DatentraegerNr1Click()
{
    sortBy(QStringLiteral("DatentraegerNrIndex"));
}

void TKelvarimondex32Main::Datentraeger1Click()
{
    sortBy(QStringLiteral("DatentraegerIndex"));
}

void TKelvarimondex32Main::Label1Click()
{
    sortBy(QStringLiteral("LabelIndex"));
}

void TKelvarimondex32Main::Gesamte_Groesse1Click()
{
    sortBy(QStringLiteral("Gesamte_GroesseIndex"));
}

void TKelvarimondex32Main::Freier_Speicher1Click()
{
    sortBy(QStringLiteral("Freier_SpeicherIndex"));
}

void TKelvarimondex32Main::Status1Click()
{
    sortBy(QStringLiteral("StatusIndex"));
}

void TKelvarimondex32Main::Kategorie1Click()
{
    sortBy(QStringLiteral("KategorieIndex"));
}

void TKelvarimondex32Main::Laufwerk1Click()
{
    sortBy(QStringLiteral("LaufwerkIndex"));
}

// --- record events ---------------------------------------------------------------------------------

void TKelvarimondex32Main::KV32AfterInsert(kv::DataSet &DataSet)
{
    m_state.setCatalogueSaved(false);
    const std::optional<kv::HistValues> hist = kv::RecordEditorHist::read();
    if (!hist)
        return;
    const std::pair<const QString *, const char *> defaults[] = {
        {&hist->HistDatentraegerNr, "DatentraegerNr"},
        {&hist->HistDatentraeger, "Datentraeger"},
        {&hist->HistAnzahl1, "Datentraeger_Anzahl"},
        {&hist->HistAnzahl2, "von"},
        {&hist->HistStatus, "Status"},
        {&hist->HistKategorie, "Kategorie"},
    };
    try {
        for (const auto &[text, field] : defaults)
            if (!text->isEmpty())
                DataSet.fieldByName(QLatin1String(field)).setAsString(*text);
    } catch (const kv::Error &) {
        // A value the field does not take ends the defaults there; the record is inserted all the same.
    }
}

void TKelvarimondex32Main::KV32AfterEdit(kv::DataSet &)
{
    m_state.setCatalogueSaved(false);
}

void TKelvarimondex32Main::KV32AfterPost(kv::DataSet &)
{
    m_state.setCatalogueSaved(true);
    StatusBar->setPanelText(1, QStringLiteral("gesichert"));
}

void TKelvarimondex32Main::KV32AfterDelete(kv::DataSet &)
{
    m_state.setCatalogueSaved(false);
}

// --- record count and state ------------------------------------------------------------------------

void TKelvarimondex32Main::DBStatusLabel1GetRecordCount(QObject *, int &Value)
{
    Value = KV32.active() ? KV32.recordCount() : 0;
}

void TKelvarimondex32Main::Opened()
{
    m_state.setOpenedResult(m_state.CatalogueOpen());
}
