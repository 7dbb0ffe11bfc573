#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/catalogue/Sichern2.h"
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/RecentFileList.h"
#include "cataloguer/shell/SessionEnd.h"
#include "cataloguer/shell/StatementWait.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/MenuShortcuts.h"
#include "controls/ScreenCentre.h"
#include "engine/TableFile.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "platform/DriveTable.h"
#include "platform/Error.h"
#include "platform/FolderLock.h"
#include "platform/Folders.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

namespace {
const QString Bereit = QStringLiteral("Bereit");

// Lines of the drive table that were skipped (unknown keys, letters named twice, drives without a
// folder) are said once at start and logged, so a pinned drive that seems to be missing has a reason.
void reportDriveTableProblems()
{
    const QStringList problems = kv::DriveTable::load().problems();
    if (problems.isEmpty())
        return;
    for (const QString &problem : problems)
        WriteLog(problem);
    kv::dialogs().showBox(kv::MessageBoxKind::WarningOk,
                          QStringLiteral("Diese Zeilen der Laufwerkstabelle „%1“ werden nicht beachtet:\n%2")
                              .arg(kv::DriveTable::fileName(), problems.join(u'\n')));
}
} // namespace

TKelvarimondex32Main *Kelvarimondex32Main = nullptr;

TKelvarimondex32Main::TKelvarimondex32Main(QWidget *parent) : QMainWindow(parent)
{
    Kelvarimondex32Main = this;
    setObjectName(QStringLiteral("Kelvarimondex32Main"));
    // Only the close of this window ends the program (closeEvent); a box closing while the window lies in
    // the tray must not.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    setWindowTitle(QStringLiteral("Kelvarimondex/32 V3.20"));
    setWindowIcon(kv::artwork::programIcon());
    resize(641, 481);
    kv::centreOnScreen(this);

    createMainMenu();
    createPopupMenus();
    createTray();
    createToolBar();
    createStatusBar();
    createDataComponents();
    m_statementWait = std::make_unique<StatementWait>(this, m_state);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 0, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QPushButton::clicked, this, &TKelvarimondex32Main::Button1Click);

    MRUManager1 = new kv::RecentFileList(DateiMenu, 5, this);
    MRUManager1->setObjectName(QStringLiteral("MRUManager1"));
    connect(MRUManager1, &kv::RecentFileList::clicked, this, &TKelvarimondex32Main::MRUManager1Click);
    MRUManager1->load();

    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    AutoSaveTimer->setInterval(600000);
    connect(AutoSaveTimer, &QTimer::timeout, this, &TKelvarimondex32Main::AutoSaveTimerTimer);
    AutoSaveTimer->start();

    // Keys go to the pop-up menu first, then to the main menu.
    m_shortcuts = new kv::MenuShortcuts(this, {PopupMenu1, MainMenu});
    // F1 on a highlighted menu item: the item's page; elsewhere in the window HHilfe1's F1, the index.
    kv::helpKey::watchMenus(this);

    m_pixelsPerInch = logicalDpiX();
    SetPixelsPerInch(m_pixelsPerInch);

    FormCreate();
}

TKelvarimondex32Main::~TKelvarimondex32Main()
{
    // A running scan reaches the window and the catalogue: it ends before they go.
    FreeScanWindow();
    // The record editor shows KV32DS: it goes before the data components do.
    FreeRecordEditor();
    // The undo window's grid and navigator are bound to UndoDataSource, which goes before the children.
    delete UndoForm;
    FormDestroy();
    if (Kelvarimondex32Main == this)
        Kelvarimondex32Main = nullptr;
}

void TKelvarimondex32Main::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.

    m_state.setCancelRequested(false);
    m_state.setBackgroundScanRunning(false);
    m_state.setForegroundScanRunning(false);
    m_state.setScanInProgress(false);
    m_state.setOverviewSQLMode(false);
    m_state.setTreeBuildRunning(false);

    setWindowState(windowState() | Qt::WindowMaximized);

    ProgramDir = kv::folders::programDir();
    qApp->setProperty("helpFile", ProgramDir + QStringLiteral("KV32.HLP"));

    // Hints reach ShowHint through the status tips (event), minimising reaches Minimize (changeEvent).
    StatusBar->setPanelText(1, Bereit);

    // Whether there is a log, before anything is said that belongs there.
    kv::settings::readLogSwitch();
    createUndoTable();

    // The unpackers' folder, standing in for "c:\temp"; a refused creation is not reported.
    kv::folders::forceDirectories(kv::folders::privateTempDir());

    // Reads the settings and writes the Explorer entries; a failure is only logged.
    kv::settings::readAtStartAndRegisterExplorer(*this);
    reportDriveTableProblems();
    removeLeftoverCopies();

    if (!kv::settings::fileListExists())
        setSearchMenuVisible(false, false);

    DeaktiviereControls();

    m_state.setChangeCount(0);
    m_state.setCatalogueOpen(false);
    m_state.setCatalogueSaved(true);
    StatusBar->setPanelText(1, Bereit);

    if (ReadLastfile && !FileToLoad.isEmpty())
        OpenLastFile();

    if (NoFun)
        RemoveDecoration();
}

void TKelvarimondex32Main::FormDestroy()
{
    try {
        // Closed and deleted in one step for runs sharing the program folder: one that makes its undo
        // table meanwhile must not find this one unheld and take it for its own.
        const kv::FolderLock deleting(ProgramDir, kv::tableFiles::heldFileWaitMs);
        Undo.close();
        const QString undoFile = ProgramDir + QStringLiteral("Undo.db");
        if (m_undoTableMade && !ProgramDir.isEmpty() && kv::Table::tableFileExists(undoFile))
            kv::Table::deleteTableFile(undoFile);
    } catch (const kv::Error &error) {
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
    }
}

void TKelvarimondex32Main::createDataComponents()
{
    const QList<kv::FieldDef> catalogue = kv::catalogueFieldDefs();
    for (kv::Table *table : {&KV32, &KV32Import, &Undo})
        table->setFieldDefs(catalogue);
    ParadoxFiles.setFieldDefs(kv::fileListFieldDefs());
    ParadoxFiles.setOwnIndexes(kv::filelist::indexes());
    ParadoxFiles.setTableName(QStringLiteral("KV32LIST.DB"));

    // Imported catalogues are only read: a file refused as no catalogue stays as it was.
    KV32Import.setReadOnly(true);
    BatchMove2.setSource(&KV32Import);
    BatchMove2.setDestination(&KV32);
    BatchMove2.setMode(kv::BatchMove::Mode::AppendUpdate);
    UndoBatch.setSource(&Undo);
    UndoBatch.setDestination(&KV32);
    UndoBatch.setMode(kv::BatchMove::Mode::AppendUpdate);
    UndoBatch.setKeepLongTexts(true);
    createCatalogueCommands();
    connectUndo();
}

bool TKelvarimondex32Main::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TKelvarimondex32Main::ShowHint(const QString &hint)
{
    StatusBar->setPanelText(0, hint);
}

void TKelvarimondex32Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        m_stateBeforeTray = change->oldState();
        // Hiding the window inside its own state change confuses some window managers; do it next.
        QMetaObject::invokeMethod(this, &TKelvarimondex32Main::Minimize, Qt::QueuedConnection);
    }
}

void TKelvarimondex32Main::Minimize()
{
    // Without a notification area the window stays an ordinary minimised window.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !isMinimized())
        return;
    toTray();
}

void TKelvarimondex32Main::toTray()
{
    // The tool windows (overview, record editor, undo window, ...) go with the main window and come back
    // with it.
    m_toolWindowsInTray = hideToolWindows();
    hide();
    TrayIcon->show();
}

QList<QPointer<QWidget>> TKelvarimondex32Main::hideToolWindows()
{
    QList<QPointer<QWidget>> hidden;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible()) {
            hidden.append(child);
            child->hide();
        }
    }
    return hidden;
}

void TKelvarimondex32Main::showToolWindows(const QList<QPointer<QWidget>> &windows)
{
    for (const QPointer<QWidget> &window : windows) {
        if (window != nullptr)
            window->show();
    }
}

void TKelvarimondex32Main::TrayIconDblClick()
{
    TrayIcon->hide();
    setWindowState((m_stateBeforeTray & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    showToolWindows(m_toolWindowsInTray);
    m_toolWindowsInTray.clear();
    raise();
    activateWindow();
}

void TKelvarimondex32Main::KV32wiederherstellen1Click()
{
    TrayIconDblClick();
}

void TKelvarimondex32Main::KV32schlieen1Click()
{
    close();
}

void TKelvarimondex32Main::Systeminfos1Click() {}

void TKelvarimondex32Main::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_catalogueControls)
        PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TKelvarimondex32Main::keyPressEvent(QKeyEvent *event)
{
    // Button1 is the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TKelvarimondex32Main::closeEvent(QCloseEvent *event)
{
    FormClose(event);
    // The program ends here and nowhere else: not when a question box was the last window on screen.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TKelvarimondex32Main::FormClose(QCloseEvent *event)
{
    // Nobody is left to answer once the session ends (a running scan has stopped by now): what can be
    // kept is.
    if (kv::sessionEnding()) {
        closeForSessionEnd(event);
        return;
    }
    if (m_state.ForegroundScanRunning() || m_state.BackgroundScanRunning()) {
        event->ignore();
        kv::dialogs().showBox(kv::MessageBoxKind::WarningCancel,
                              QStringLiteral("Der Scanthread ist noch aktiv!"));
        return;
    }
    if (kv::commandLine::closesItself()) {
        event->accept();
        return;
    }
    const bool quitting =
        kv::dialogs().showBox(kv::MessageBoxKind::ConfirmYesNo,
                              QStringLiteral("Wollen Sie das Programm wirklich schon beenden?")) ==
        kv::MessageBoxButton::Yes;
    // A session that ends while a box of this close waits has closed the box, not answered it: the close
    // goes on as the session's end.
    if (kv::sessionEnding()) {
        closeForSessionEnd(event);
        return;
    }
    if (!quitting) {
        event->ignore();
        return;
    }
    if (!m_state.CatalogueSaved()) {
        // Freed also when showing it fails; the failure goes on to the caller.
        std::unique_ptr<TDatenSichern1> prompt(new TDatenSichern1(this, [this] { ExitItemClick2(); }));
        DatenSichern1 = prompt.get();
        struct Release {
            ~Release() { DatenSichern1 = nullptr; }
        } release;
        const bool saveChosen = prompt->exec() == QDialog::Accepted;
        if (kv::sessionEnding()) {
            closeForSessionEnd(event);
            return;
        }
        // "&Ja" whose save could not write the catalogue keeps the program, and what is unsaved, open.
        if (saveChosen && !m_state.CatalogueSaved()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TKelvarimondex32Main::closeForSessionEnd(QCloseEvent *event)
{
    EndForSession(KV32);
    event->accept();
}

void TKelvarimondex32Main::ExitItemClick()
{
    if (m_state.TreeBuildRunning())
        return;
    close();
}

void TKelvarimondex32Main::OeffnenBtnClick()
{
    OpenItemClick();
}

void TKelvarimondex32Main::SpeichernBtnClick()
{
    SaveItemClick();
}

void TKelvarimondex32Main::EingabeBtnClick()
{
    EingabeItemClick();
}

void TKelvarimondex32Main::SuchenBtnClick()
{
    SuchenMenuClick();
}

void TKelvarimondex32Main::HilfeBtnClick()
{
    HHilfe1Click();
}

void TKelvarimondex32Main::BeendenBtnClick()
{
    ExitItemClick();
}

void TKelvarimondex32Main::Button1Click()
{
    ExitItemClick();
}

void TKelvarimondex32Main::Dateisuchen1Click()
{
    DateisuchenItemClick();
}

void TKelvarimondex32Main::setAutoSaveInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        AutoSaveTimer->stop();
        return;
    }
    AutoSaveTimer->setInterval(milliseconds);
    AutoSaveTimer->start();
}
