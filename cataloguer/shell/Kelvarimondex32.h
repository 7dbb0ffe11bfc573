#pragma once

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/RecordEditorCommand.h"
#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/export/ExportSaveDialogs.h"
#include "cataloguer/export/ExportWriters.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"
#include "cataloguer/scan/ScanCommands.h"
#include "cataloguer/search/SearchResult.h"
#include "cataloguer/settings/SettingsView.h"
#include "cataloguer/tree/Uebers.h"

#include "platform/DialogService.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class StatementWait;

namespace kv {
class DataSet;
class AnimatedImage;
class FriendlyStatusBar;
class MenuShortcuts;
class RecentFileList;
class SpeedBar;
class SpeedItem;
class TDBStatusLabel;
struct CategoryTreeNode;
} // namespace kv

// The cataloguer's main window: the owner of the command surface (menus, tool bar, tray, recent files),
// of the status bar, of the catalogue's state and of the data components. It composes the capabilities:
// each window it opens gets the few of these it uses.
class TKelvarimondex32Main : public QMainWindow,
                             public kv::SettingsView,
                             public kv::StatusBarSigns,
                             public kv::RecordEditorCommand,
                             public kv::ExportWriters,
                             public kv::OverviewWindow,
                             public kv::CategoryTreeBuilding,
                             public kv::ScanCommands {
    Q_OBJECT
public:
    explicit TKelvarimondex32Main(QWidget *parent = nullptr);
    ~TKelvarimondex32Main() override;

    kv::CatalogueState &state() { return m_state; }
    kv::CatalogueData &data() { return m_data; }

private:
    kv::CatalogueState m_state;
    kv::CatalogueData m_data;

public:
    // The two command states, without and with an open catalogue.
    void DeaktiviereControls();
    void AktiviereControls();

    // Pixels per inch the window is laid out for; above 100 the tool bar takes the wider positions.
    // Set when the window is created from the screen; setting it again lays the tool bar out anew as
    // the window would have been created at that density.
    int PixelsPerInch() const { return m_pixelsPerInch; }
    void SetPixelsPerInch(int pixelsPerInch);

    // Whether a right click on the window shows PopupMenu1 (only while a catalogue is open).
    bool PopupMenu1AutoPopup() const { return m_catalogueControls; }

    void ShowHint(const QString &hint);
    void Minimize();
    // Minimize's step where a notification area exists: the window and its tool windows leave the
    // screen and the tray icon shows; TrayIconDblClick brings them all back.
    void toTray();
    // Hides the tool windows shown now (record editor, scan window, overview, ...) and returns them;
    // showToolWindows shows them again, in front of the main window once it is back.
    QList<QPointer<QWidget>> hideToolWindows();
    static void showToolWindows(const QList<QPointer<QWidget>> &windows);
    // NoFun: the tool bar without wallpaper and animation.
    void RemoveDecoration();

    // What the settings change in the window.
    void setAutoSaveInterval(int milliseconds) override;
    void setSortItemVisible(const QString &itemName, bool visible) override;
    void makeIndizes() override;
    void setSearchMenuVisible(bool searchMenu, bool fileSearchItems) override;
    void registerWithExplorer(kv::Registry &registry) override;

    // Main menu
    QMenuBar *MainMenu = nullptr;
    QMenu *DateiMenu = nullptr;
    QAction *NeuItem = nullptr;
    QAction *OpenItem = nullptr;
    QAction *Line2 = nullptr;
    QAction *SaveItem = nullptr;
    QAction *SaveAsItem = nullptr;
    QAction *SchliessenItem = nullptr;
    QAction *LoeschenItem = nullptr;
    QMenu *Import1 = nullptr;
    QAction *ImportItem = nullptr;
    QAction *ImportDB = nullptr;
    QMenu *Export1 = nullptr;
    QAction *ASCIIItem = nullptr;
    QAction *dBaseItem = nullptr;
    QAction *ExpKVItem = nullptr;
    QAction *ExpHTMLItem = nullptr;
    QAction *N1 = nullptr;
    QAction *ExitItem = nullptr;
    QMenu *BearbeitenMenu = nullptr;
    QAction *Undo1 = nullptr;
    QAction *UndoFAST = nullptr;
    QAction *N3 = nullptr;
    QAction *EingabeItem = nullptr;
    QAction *UebersichtItem = nullptr;
    QAction *DBbersicht2 = nullptr;
    QMenu *Datentraeger = nullptr;
    QAction *Scannen1 = nullptr;
    QAction *Entfernen1 = nullptr;
    QMenu *SuchenMenu = nullptr;
    QAction *SuchenItem = nullptr;
    QAction *FreienSpeichersuchenItem = nullptr;
    QAction *BereichsuchenItem = nullptr;
    QAction *DateisuchenItem = nullptr;
    QMenu *DruckenMenu = nullptr;
    QAction *QuickReport1 = nullptr;
    QMenu *Extras1 = nullptr;
    QAction *Einstellungen1 = nullptr;
    QAction *ExecuteSQL1 = nullptr;
    QMenu *HelpMenu = nullptr;
    QAction *HHilfe1 = nullptr;
    QAction *N7 = nullptr;
    QAction *Deinstallation1 = nullptr;
    QAction *Haftung1 = nullptr;
    QAction *Lizenzbestimmungen1 = nullptr;
    QAction *Problembehebung1 = nullptr;
    QAction *Systemvoraussetzungen1 = nullptr;
    QAction *UmgangmitlterenVersionen1 = nullptr;
    QAction *berdenAutor1 = nullptr;
    QAction *N5 = nullptr;
    QAction *About1 = nullptr;

    // The window's pop-up menu
    QMenu *PopupMenu1 = nullptr;
    QAction *Eingabe1 = nullptr;
    QAction *bersicht1 = nullptr;
    QAction *DBbersicht1 = nullptr;
    QAction *N8 = nullptr;
    QAction *Suchen1 = nullptr;
    QAction *FreienSpeichersuchen2 = nullptr;
    QAction *BereichderDatentrgerNrdurchsuchen1 = nullptr;
    QAction *Dateisuchen1 = nullptr;
    QAction *N9 = nullptr;
    QAction *Drucken1 = nullptr;
    QAction *N10 = nullptr;
    QMenu *Import2 = nullptr;
    QAction *KelvarimondexDateienKV1 = nullptr;
    QAction *Kelvarimondex32DateienDB1 = nullptr;
    QMenu *Export2 = nullptr;
    QAction *KelvarimondexDateienKV2 = nullptr;
    QAction *ASCIIDateienTXT1 = nullptr;
    QAction *dBaseIVDateienDBF1 = nullptr;
    QAction *HTMLDateienHTML1 = nullptr;

    // The overview grid's pop-up menus, held here for the grid
    QMenu *KVDBPopup = nullptr;
    QAction *Name1 = nullptr;
    QAction *DatentraegerNr1 = nullptr;
    QAction *Datentraeger1 = nullptr;
    QAction *Label1 = nullptr;
    QAction *Gesamte_Groesse1 = nullptr;
    QAction *Freier_Speicher1 = nullptr;
    QAction *Status1 = nullptr;
    QAction *Kategorie1 = nullptr;
    QAction *Laufwerk1 = nullptr;
    QMenu *KVDBPopupSQL = nullptr;
    QAction *Datenmengedrucken1 = nullptr;
    QAction *DatenmengeexportierenASCII1 = nullptr;

    // Tray
    QSystemTrayIcon *TrayIcon = nullptr;
    QMenu *TrayPopUp = nullptr;
    QAction *Systeminfos1 = nullptr;
    QAction *KV32wiederherstellen1 = nullptr;
    QAction *KV32schlieen1 = nullptr;

    // Tool bar
    kv::SpeedBar *SpeedBar1 = nullptr;
    kv::SpeedItem *OeffnenBtn = nullptr;
    kv::SpeedItem *SpeichernBtn = nullptr;
    kv::SpeedItem *ScanBtn = nullptr;
    kv::SpeedItem *EingabeBtn = nullptr;
    kv::SpeedItem *UebersichtBtn = nullptr;
    kv::SpeedItem *SuchenBtn = nullptr;
    kv::SpeedItem *DruckenBtn = nullptr;
    kv::SpeedItem *EinstellungenBtn = nullptr;
    kv::SpeedItem *HilfeBtn = nullptr;
    kv::SpeedItem *BeendenBtn = nullptr;
    kv::AnimatedImage *AnimatedImage1 = nullptr;
    QPushButton *Button1 = nullptr;

    // Status bar
    kv::FriendlyStatusBar *StatusBar = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    kv::AnimatedImage *Warning = nullptr;
    kv::TDBStatusLabel *DBStatusLabel1 = nullptr;
    // The status bar's signs of a long operation, painted at once. The busy picture: shown and running,
    // or hidden. The progress bar: shown at 0 of a count of items (a count beyond what the bar holds is
    // scaled), moved on by items done (only where the bar shows a change, never past its end), hidden.
    void showBusy(bool busy) override;
    void showProgress(qint64 count) override;
    void advanceProgress(qint64 items = 1) override;
    void setProgress(qint64 done) override;
    void hideProgress() override;
    bool progressShown() const override;
    void refreshRecordCount() override;

    kv::RecentFileList *MRUManager1 = nullptr;
    QTimer *AutoSaveTimer = nullptr;

    // The data components by the names the main window's handlers use (see kv::CatalogueData).
    kv::Table &KV32 = m_data.KV32;
    kv::DataSource &KV32DS = m_data.KV32DS;
    kv::Query &KV32SQL = m_data.KV32SQL;
    kv::DataSource &KV32SQLDataSource = m_data.KV32SQLDataSource;
    kv::Table &KV32Import = m_data.KV32Import;
    kv::BatchMove &BatchMove2 = m_data.BatchMove2;
    kv::Table &Undo = m_data.Undo;
    kv::DataSource &UndoDataSource = m_data.UndoDataSource;
    kv::BatchMove &UndoBatch = m_data.UndoBatch;
    kv::Table &ParadoxFiles = m_data.ParadoxFiles;
    kv::DataSource &DataSource1 = m_data.DataSource1;
    kv::Query &Query1 = m_data.Query1;
    kv::DataSource &DataSource2 = m_data.DataSource2;

    // Saving, backups and autosave
    kv::FileDialogRequest SaveDialog = saveDialogDesign(); // "Speichern &unter..."
    // The automatic save: posts the pending record and closes and reopens the catalogue (making the
    // backup copies between), when AutoSave is on and the catalogue is not saved.
    void AutoSaving();
    // The change trigger, for every catalogue record a scan adds or updates from a description (call it
    // on the main thread): advances ChangeCount; when it reaches AutoSaveValue while AutoSave and ASAender
    // are on, resets it and runs AutoSaving.
    void countDescriptionChange();
    // Where the backup copy of a catalogue file goes: ProgramDir + "Backup/" + its file name.
    static QString backupPathFor(const QString &catalogueFile);
    // The save command's steps: posts the pending record, marks the catalogue saved and makes the backup
    // copies when Backup is on. Failures go to the caller.
    void saveCatalogue();

    // --- Catalogue table: creating, opening, merging, closing, deleting, importing, sorting ---
    // Opens the catalogue named by FileToLoad (start, command line, recent-file list).
    void OpenLastFile();
    // Asks, then deletes the open catalogue's file.
    void LoeschenItemClick();
    // The secondary indexes of the open catalogue made to match the eight sort settings; the table is
    // left open in primary-index order. Does nothing while no catalogue is open. Errors go to the caller.
    void MakeIndizes();
    // Events of KV32.
    void KV32AfterInsert(kv::DataSet &DataSet);
    void KV32AfterEdit(kv::DataSet &DataSet);
    void KV32AfterPost(kv::DataSet &DataSet);
    void KV32AfterDelete(kv::DataSet &DataSet);
    // The record count DBStatusLabel1 shows.
    void DBStatusLabel1GetRecordCount(QObject *Sender, int &Value);
    // Sets OpenedResult: whether a catalogue is open.
    void Opened();

    // The record editor on the open catalogue, made on first use, with the scan window and the overview
    // its buttons open.
    void ShowRecordEditor() override;
    // The database overview, made on first use, and what it and the search dialogs are made with.
    TDBUeber &DBUeberOnFirstUse() override;
    kv::OverviewLinks overviewLinks();
    kv::search::SearchLinks searchLinks();
    // What the file search and the removal of a medium are made with.
    kv::FileSearchLinks fileSearchLinks();
    kv::MediumRemovalLinks mediumRemovalLinks();
    // The three file dialogs of the catalogue commands; OpenDialog keeps the filter chosen last.
    kv::FileDialogRequest OpenDialog;
    kv::FileDialogRequest NewDialog;
    kv::FileDialogRequest KV32OpenImport;

    // Undo of deletions: every catalogue record deleted is first copied into Undo.
    void KV32BeforeDelete(kv::DataSet &DataSet);
    void UndoDataSourceDataChange(kv::DataSource &Sender, kv::Field *Field);
    // Empties the undo table (closed, emptied, opened again); a failure is ignored. Run when a catalogue
    // is opened, created, merged or closed.
    void UndoStep();

    // --- KV files: opening one as the catalogue, importing one, exporting the catalogue ---
    // Opens a ".KV" file as the catalogue of its name with "db" in place of "KV" beside it: an empty
    // file opens that catalogue as it is, a file of format 14 or 13 is read into a new one (built
    // under a temporary name and put in place only when complete), an older one is refused with the
    // notice TSorry. fromOpenLastFile: the open came from FileToLoad.
    void openKvFile(const QString &path, bool fromOpenLastFile);
    // Read the open KVFile of format 14 (13) into a new catalogue named by CurrentFile.
    void opennow14();
    void opennow();
    // Read the open KVFile of format 14 (13) into the open catalogue.
    void Importnow14();
    void Importnow();
    // Writes the open catalogue to the file in format 14, in "Name" order; reports its failures itself.
    void ExportToKV(const QString &fileName);
    kv::FileDialogRequest ImportDialog = importDialogDesign();
    kv::FileDialogRequest ExportDialog = exportDialogDesign();
    // The file last chosen in OpenDialog; the KV import refuses that very path.
    QString OpenDialogFileName;

    // --- Category tree ---
    // Collects the catalogue's records by category (cancelled through the wait box) and then has
    // Generate2 put the nodes into the tree window's tree.
    void Generate1() override;
    void Generate2(const std::vector<kv::CategoryTreeNode> &nodes);

    // Exports: the save dialogs (DBASEExport shows the name chosen last) and the writers, each of the
    // catalogue (ASCII and HTML in name order, dBase in the current order) or of the query's result
    // (ASCIISQL) into the file at path.
    kv::FileDialogRequest ASCIIExport = kv::exportDialogs::ascii();
    kv::FileDialogRequest HTMLExport = kv::exportDialogs::html();
    kv::FileDialogRequest DBASEExport = kv::exportDialogs::dbase();
    void ASCII(const kv::ExportSections &sections, const QString &path) override;
    void ASCIISQL(const kv::ExportSections &sections, const QString &path) override;
    void HTML(const kv::ExportSections &sections, bool split, const QString &path) override;
    void dBase(const QString &path);

    // --- Scanning: the scan window's cancel and close steps, records from descriptions ---
    // "&Abbrechen" of the scan window: the walk stops before its next entry.
    void Abbruch() override;
    // "&Schließen" of the scan window: the program folder becomes the current folder.
    void ChangeDrive() override;
    // One catalogue record from a description a scan found (main thread): adds or updates the record
    // named so, marks the catalogue changed and advances the autosave's change counter. Does nothing
    // while no catalogue is open; a failure goes to the caller.
    void hinzu2(const QString &name, const QString &memo) override;
    // Writes the record hinzu2 left pending, if a catalogue is open; a failure goes to the caller.
    void writePendingDescription() override;
    // "&Datei suchen..." shown again after a scan.
    void showFileSearchItem() override;
    // An open file search gives the file list back, for a scan from the scan window.
    void fileSearchLetsGo() override;
    // While the file list's indexes are built the main window leaves the screen, and with it the record
    // editor, the scan window and every other tool window shown: none may be left under the main window
    // when it comes back.
    void hideWindowsForIndexing() override;
    void showWindowsAfterIndexing() override;
    // What the scan window and its scans are made with.
    kv::ScanLinks scanLinks();

    // --- Command line: its scans and the catalogue it names ---
    // Evaluates the command line, at the first showing of the window only: a return from the tray or
    // the indexing of a scan shows the window again, and must neither repeat a scan nor read a KV file
    // again.
    void FormShow();
    // "SCANALL": every drive into the file list. Empty when it was done, else why not.
    QString prompt();
    // "DRIVE" and "DIR": ProgramDir + "drivescan.db" becomes the open catalogue, then the drive or
    // folder (a drive path) goes into the file list, its descriptions into that catalogue. Empty when
    // it was scanned, else why not.
    void ErzeugenFuerExplorer();
    QString PromptThisDrive(const QString &path);
    // "CLOSE": saves the open catalogue before the run ends by itself. A save that fails is the run's
    // failure (exit status 1), said in the log and on standard error; no box waits.
    void saveBeforeClosing();

public slots:
    void FormCreate();

    // Datei
    void NeuItemClick();        // new catalogue (catalogue table)
    void OpenItemClick();       // open a catalogue (catalogue table, KV files)
    void SaveItemClick();       // save (saving and backups)
    void SaveAsItemClick();     // save as (saving and backups)
    void SchliessenItemClick(); // close the catalogue (catalogue table)
    void Loesch();              // delete the catalogue (catalogue table)
    void Import();              // KV import (KV files)
    void ImportDBClick();       // DB import (catalogue table)
    void ASCIIItemClick();      // text export
    void dBaseItemClick();      // dBase export
    void ExpKVItemClick();      // KV export (KV files)
    void ExpHTMLItemClick();    // HTML export
    void ExitItemClick();
    void MRUManager1Click(const QString &fileName);

    // Bearbeiten, Datenträger, Suchen, Drucken, Extras
    void Undo1Click();                    // undo window (undo of deletions)
    void UndoFASTClick();                 // undo at once (undo of deletions)
    void EingabeItemClick();              // record editor
    void UebersichtItemClick();           // category tree
    void UebersichtBtnClick();            // database overview
    void ScanBtnClick();                  // scan window
    void Entfernen1Click();               // removing a scanned medium
    void SuchenMenuClick();               // media search
    void FreienSpeichersuchenItemClick(); // free-space search
    void BereichsuchenItemClick();        // medium-number range search
    void DateisuchenItemClick();          // file search
    void QuickReport1Click();             // printing
    void Einstellungen1Click() override;  // settings dialog
    void ExecuteSQL1Click();              // user SQL

    // Hilfe
    void HHilfe1Click();
    void Deinstallation1Click();
    void Haftung1Click();
    void Lizenzbestimmungen1Click();
    void Problembehebung1Click();
    void Systemvoraussetzungen1Click();
    void UmgangmitlterenVersionen1Click();
    void berdenAutor1Click();
    void About1Click();

    // Forwarders
    void OeffnenBtnClick();
    void SpeichernBtnClick();
    void EingabeBtnClick();
    void SuchenBtnClick();
    void HilfeBtnClick();
    void BeendenBtnClick();
    void Button1Click();
    void Dateisuchen1Click();

    // Overview grid pop-up
    void Name1Click();                       // sort order (catalogue table)
    void DatentraegerNr1Click();             // sort order (catalogue table)
    void Datentraeger1Click();               // sort order (catalogue table)
    void Label1Click();                      // sort order (catalogue table)
    void Gesamte_Groesse1Click();            // sort order (catalogue table)
    void Freier_Speicher1Click();            // sort order (catalogue table)
    void Status1Click();                     // sort order (catalogue table)
    void Kategorie1Click();                  // sort order (catalogue table)
    void Laufwerk1Click();                   // sort order (catalogue table)
    void Datenmengedrucken1Click();          // printing of a query result
    void DatenmengeexportierenASCII1Click(); // text export of a query result

    // Tray
    void TrayIconDblClick();
    void KV32wiederherstellen1Click();
    void KV32schlieen1Click();
    void Systeminfos1Click();

    void AutoSaveTimerTimer(); // autosave
    void ExitItemClick2();     // the exit prompt's "&Ja": saves

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormClose(QCloseEvent *event);
    void closeForSessionEnd(QCloseEvent *event); // keeps what a session's end keeps, then closes
    void FormDestroy();

    void createMainMenu();
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                      int help, const QString &hint, void (TKelvarimondex32Main::*handler)());
    void createPopupMenus();
    void createTray();
    void createToolBar();
    void createStatusBar();
    void createDataComponents();
    void createUndoTable();
    bool m_undoTableMade = false; // by this run: only then is Undo.db deleted at the end
    void connectUndo();           // undo of deletions: the table events and the menu items' state
    void placeDecoration();
    void placeToolButtons(bool catalogueOpen);

    // Saving, backups and autosave
    static kv::FileDialogRequest saveDialogDesign();
    void makeBackupCopies();
    void copyWithProgress(const QString &source, const QString &target);
    void removeLeftoverCopies();

    int m_pixelsPerInch = 96;
    // The command state: on with an open catalogue (AktiviereControls), off without (DeaktiviereControls).
    bool m_catalogueControls = false;
    Qt::WindowStates m_stateBeforeTray;
    QList<QPointer<QWidget>> m_toolWindowsInTray;
    bool m_visibleBeforeIndexing = false;
    QList<QPointer<QWidget>> m_toolWindowsHiddenForIndexing;
    // The progress bar's items: how many, how many done, and the shift that makes them fit the bar.
    qint64 m_progressCount = 0;
    qint64 m_progressDone = 0;
    int m_progressShift = 0;
    kv::MenuShortcuts *m_shortcuts = nullptr;
    std::unique_ptr<StatementWait> m_statementWait; // the wait box over statements that run long

    // Catalogue table
    void createCatalogueCommands();
    void indexStep();
    void recentStep(const QString &path);
    void settingStep(const QString &path);
    void setCatalogueCaption(const QString &path);
    void openCatalogue(const QString &path);
    void openChosenCatalogue(const QString &path);
    void createCatalogue(const QString &path);
    void mergeFolder(const QString &target);
    void leaveCatalogueAfterFailure();
    void sortBy(const QString &indexName);

    // KV files
    static kv::FileDialogRequest importDialogDesign();
    static kv::FileDialogRequest exportDialogDesign();
    void openBesideEmptyKvFile(const QString &catalogue);
    void readKvIntoNewCatalogue(quint8 format);
    void importKv(quint8 format);

    // Command line
    bool m_commandLineEvaluated = false;
};

// The one main window, set while it exists.
extern TKelvarimondex32Main *Kelvarimondex32Main;
