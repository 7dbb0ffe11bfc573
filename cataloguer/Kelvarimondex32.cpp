/*
 * Builds the cataloguer's main window and keeps its controls in step with whether a catalogue is
 * open. The constructor creates the menus, pop-up menus, tray icon, speed bar, status bar panels
 * and data tables in a fixed order, then hands over to FormCreate, which resets the flags, creates
 * the undo table, reads the settings and switches the catalogue controls off. AktiviereControls
 * and DeaktiviereControls move between the two states by showing or hiding menu entries and
 * buttons, and placeToolButtons repositions the buttons from their 96-dpi design positions. Named
 * locks keep a second instance from starting, FormClose decides whether the window may close, and
 * FormDestroy deletes the undo file again.
 */
#include "cataloguer/Kelvarimondex32.h"
#include "cataloguer/Undo.h"

#include "cataloguer/About.h"
#include "cataloguer/Artwork.h"
#include "cataloguer/CatalogueRecord.h"
#include "cataloguer/Globals.h"
#include "cataloguer/Log.h"
#include "cataloguer/Programmdaten_eingeben.h"
#include "cataloguer/RecentFileList.h"
#include "cataloguer/Settings.h"
#include "cataloguer/Sichern2.h"
#include "controls/AnimatedImage.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/MenuShortcuts.h"
#include "controls/SpeedBar.h"
#include "controls/SpeedItem.h"
#include "controls/TDBStatusLabel.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/NamedLock.h"
#include "platform/ShellOpen.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TKelvarimondex32Main *Kelvarimondex32Main = nullptr;
// Points at the lock made last by CheckSingleInstance, and is cleared by CloseInstanceMutex.
kv::NamedLock *InstanceMutex = nullptr;

namespace {
// Every instance name taken; all but InstanceMutex are given up only with the process.
std::vector<std::unique_ptr<kv::NamedLock>> &instanceNames()
{
    // Function-local static, so it is built on first use and its locks are released only when the
    // process ends, apart from the one CloseInstanceMutex erases.
    static std::vector<std::unique_ptr<kv::NamedLock>> names;
    return names;
}
} // namespace

// Returns false when another process already holds one of the three instance names, after telling
// the user so; otherwise returns true with all three names kept.
bool CheckSingleInstance()
{
    // Each name is tried in turn, so an instance that holds any one of them, the oldest or the
    // newest, is detected.
    for (const char *name : {"Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01", "Kelvarimondex/32"}) {
        auto lock = std::make_unique<kv::NamedLock>(QString::fromUtf8(name));
        // Read before the lock is moved into the list, because after the move only InstanceMutex
        // still reaches it through a raw pointer.
        const bool taken = lock->state() == kv::NamedLock::State::Taken;
        // A name that cannot be made at all does not stop the program, as a failed mutex did not.
        InstanceMutex = lock.get();
        // Every lock is stored, taken or not, so none is released when this function returns.
        instanceNames().push_back(std::move(lock));
        if (taken) {
            // The notice is shown once, for the first name found taken, and the loop stops there;
            // later names are not made.
            kv::dialogs().showBox(kv::MessageBoxKind::Notice,
                                  QStringLiteral("Der Kelvarimondex/32 läuft bereits!"));
            return false;
        }
    }
    return true;
}

// Releases only the lock InstanceMutex points at, which is the last one made; a second call does
// nothing because the pointer is then null.
void CloseInstanceMutex()
{
    if (InstanceMutex == nullptr)
        return;
    auto &names = instanceNames();
    // Erasing the unique_ptr destroys the lock, which gives up that name while the others stay
    // held.
    std::erase_if(names, [](const auto &lock) { return lock.get() == InstanceMutex; });
    InstanceMutex = nullptr;
}

namespace {

using Handler = void (TKelvarimondex32Main::*)();

// Text of status bar panel 1 whenever nothing is going on.
const QString Bereit = QStringLiteral("Bereit");

// The tool bar's sections and buttons as designed at 96 pixels per inch.
const QStringList Sections = {QStringLiteral("Datei"),  QStringLiteral("Bearbeiten"),
                              QStringLiteral("Suchen"), QStringLiteral("Drucken"),
                              QStringLiteral("Extras"), QStringLiteral("Hilfe"),
                              QStringLiteral("Beenden")};
// The Buttons' left positions are in pixels at this density and are scaled by mulDiv to the
// screen's own.
constexpr int DesignPixelsPerInch = 96;

// One speed bar button: object name, caption, hint, index into Sections, and left position at 96
// pixels per inch.
struct ButtonDesign {
    const char *name;
    const char *caption;
    const char *hint;
    int section;
    int left;
};
// The order must match the fields and clicks arrays in createToolBar, which are walked by the same
// index.
const ButtonDesign Buttons[] = {
    {"OeffnenBtn", "Öffnen", "Öffnen", 0, 3},
    {"SpeichernBtn", "Speichern", "Speichern", 0, 60},
    {"ScanBtn", "Scannen", "Laufwerk scannen", 1, 117},
    {"EingabeBtn", "Eingabe", "Eingabe", 1, 174},
    {"UebersichtBtn", "Übersicht", "Übersicht", 1, 231},
    {"SuchenBtn", "Suchen", "Suchen", 2, 288},
    {"DruckenBtn", "Drucken", "Drucken", 3, 345},
    {"EinstellungenBtn", "Einstell.", "Programmeinstellungen", 4, 402},
    {"HilfeBtn", "Hilfe", "Hilfe", 5, 459},
    {"BeendenBtn", "Beenden", "Beenden", 6, 516},
};

// Rounded a * b / c, as the old platform scaled positions.
int mulDiv(int a, int b, int c)
{
    // Adding c / 2 before dividing rounds to nearest: left 117 at 120 dpi gives (14040 + 48) / 96
    // = 146.
    return (a * b + c / 2) / c;
}

// Finds the button's design position by its object name; a button not in Buttons gets 0.
int designLeft(const kv::SpeedItem *button)
{
    for (const ButtonDesign &design : Buttons)
        if (button->objectName() == QLatin1String(design.name))
            return design.left;
    return 0;
}

// Names both the menu and its menu action, so a search by object name finds the menu as well as
// its entry in the parent's action list.
QMenu *subMenu(QWidget *parent, const char *name, const QString &caption)
{
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// The separator is named so that it can be reached by name and shown or hidden like Line2.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// The build order matters: the status bar must exist before FormCreate writes to it, and the menus
// and speed buttons before DeaktiviereControls hides them.
TKelvarimondex32Main::TKelvarimondex32Main(QWidget *parent) : QMainWindow(parent)
{
    Kelvarimondex32Main = this;
    setObjectName(QStringLiteral("Kelvarimondex32Main"));
    // The title shown is fixed here; nothing below changes it.
    setWindowTitle(QStringLiteral("Kelvarimondex/32 V3.20"));
    setWindowIcon(kv::artwork::programIcon());
    // Size and centred position of the restored window; FormCreate maximises it afterwards.
    resize(641, 481);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    createMainMenu();
    createPopupMenus();
    createTray();
    createToolBar();
    createStatusBar();
    createDataComponents();

    // Zero-sized and never focused, so it is invisible; it serves only as the target of Esc in
    // keyPressEvent.
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 0, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QPushButton::clicked, this, &TKelvarimondex32Main::Button1Click);

    // Added to the file menu after its entries exist; load() runs after the click is connected, so
    // restored entries are usable at once.
    MRUManager1 = new kv::RecentFileList(DateiMenu, 5, this);
    MRUManager1->setObjectName(QStringLiteral("MRUManager1"));
    connect(MRUManager1, &kv::RecentFileList::clicked, this, &TKelvarimondex32Main::MRUManager1Click);
    MRUManager1->load();

    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    // 600,000 ms, that is ten minutes; setAutoSaveInterval changes or stops it later.
    AutoSaveTimer->setInterval(600000);
    connect(AutoSaveTimer, &QTimer::timeout, this, &TKelvarimondex32Main::AutoSaveTimerTimer);
    AutoSaveTimer->start();

    // Keys go to the pop-up menu first, then to the main menu.
    m_shortcuts = new kv::MenuShortcuts(this, {PopupMenu1, MainMenu});

    // The first scaling happens here, before FormCreate, so the buttons are in their design places
    // when the controls are first switched off.
    m_pixelsPerInch = logicalDpiX();
    SetPixelsPerInch(m_pixelsPerInch);

    // Runs last, because it reads and changes nearly every control built above.
    FormCreate();
}

TKelvarimondex32Main::~TKelvarimondex32Main()
{
    // The record editor shows KV32DS: it goes before the data components do.
    FreeRecordEditor();
    // The undo window's grid and navigator are bound to UndoDataSource, which goes before the children.
    delete UndoForm;
    // FormDestroy runs while the tables are still members of a live object, so Undo can be closed
    // and its file deleted.
    FormDestroy();
    // Another window may have taken the global since; only a pointer to this one is cleared.
    if (Kelvarimondex32Main == this)
        Kelvarimondex32Main = nullptr;
}

// Puts the window into its no-catalogue state and, when the settings ask for it, opens the last
// file.
void TKelvarimondex32Main::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.

    CancelRequested = false;
    // Every running-task flag starts false, so ExitItemClick and FormClose let the window close
    // until a scan or tree build sets them.
    BackgroundScanRunning = false;
    ForegroundScanRunning = false;
    ScanInProgress = false;
    OverviewSQLMode = false;
    TreeBuildRunning = false;

    // Added to the current state rather than replacing it, so other state bits are kept.
    setWindowState(windowState() | Qt::WindowMaximized);

    // ProgramDir is joined to file names below without a separator, so it must end with one.
    ProgramDir = kv::folders::programDir();
    qApp->setProperty("helpFile", ProgramDir + QStringLiteral("KV32.HLP"));

    // Hints reach ShowHint through the status tips (event), minimising reaches Minimize (changeEvent).
    m_popupAutoPopup = false;
    // Panel 1 holds the ready text; panel 0 is kept for hints.
    StatusBar->setPanelText(1, Bereit);

    // Needs ProgramDir, set just above, because the undo table is created in that folder.
    createUndoTable();

    // The unpackers' folder, standing in for "c:\temp"; a refused creation is not reported.
    kv::folders::forceDirectories(kv::folders::privateTempDir());

    // Reads the settings and writes the Explorer entries; a failure is only logged.
    kv::settings::readAtStartAndRegisterExplorer(*this);

    // Without the file list the whole search menu and both file search entries are hidden;
    // DeaktiviereControls then keeps the menu hidden as long as its file search entry is.
    if (!kv::settings::fileListExists()) {
        SuchenMenu->menuAction()->setVisible(false);
        DateisuchenItem->setVisible(false);
        Dateisuchen1->setVisible(false);
    }

    // Runs after the file-list check, because it reads whether DateisuchenItem is visible to
    // decide about the search menu.
    DeaktiviereControls();

    // These describe "no catalogue" before OpenLastFile may run.
    ChangeCount = 0;
    CatalogueOpen = false;
    CatalogueSaved = true;
    StatusBar->setPanelText(1, Bereit);

    // Opens nothing when the flag is off or no file name is set.
    if (ReadLastfile && !FileToLoad.isEmpty())
        OpenLastFile();

    // Removes the wallpaper and the animation after everything else is built.
    if (NoFun)
        RemoveDecoration();
}

// Errors from closing or deleting are shown as an application error box and go no further, so
// destruction always continues.
void TKelvarimondex32Main::FormDestroy()
{
    try {
        Undo.close();
        // The same folder and name createUndoTable uses; the file is removed only when ProgramDir
        // is known and the file exists.
        const QString undoFile = ProgramDir + QStringLiteral("Undo.db");
        if (!ProgramDir.isEmpty() && kv::Table::tableFileExists(undoFile))
            kv::Table::deleteTableFile(undoFile);
    } catch (const kv::Error &error) {
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
    }
}

// Runs in the constructor, so Undo has its field definitions before createUndoTable creates the
// table from them.
void TKelvarimondex32Main::createDataComponents()
{
    const QList<kv::FieldDef> catalogue = kv::catalogueFieldDefs();
    // The catalogue, the import table and the undo table share one field layout, which lets the
    // batch moves below copy records between them column for column.
    for (kv::Table *table : {&KV32, &KV32Import, &Undo})
        table->setFieldDefs(catalogue);
    ParadoxFiles.setFieldDefs(kv::fileListFieldDefs());
    ParadoxFiles.setTableName(QStringLiteral("KV32LIST.DB"));

    // Import: records of KV32Import are appended to KV32, or update existing ones.
    BatchMove2.setSource(&KV32Import);
    BatchMove2.setDestination(&KV32);
    BatchMove2.setMode(kv::BatchMove::Mode::AppendUpdate);
    // Undo: records kept in Undo go back into KV32 the same way.
    UndoBatch.setSource(&Undo);
    UndoBatch.setDestination(&KV32);
    UndoBatch.setMode(kv::BatchMove::Mode::AppendUpdate);
    createCatalogueCommands();
    connectUndo();
}

// The undo table starts empty at every start; without it the program runs on, undo unusable.
void TKelvarimondex32Main::createUndoTable()
{
    // Each step depends on the one before: the table is created, held exclusively while the index
    // on Name is added, then reopened shared with no index selected.
    try {
        Undo.close();
        Undo.setTableName(QStringLiteral("Undo.db"));
        Undo.setDatabaseName(ProgramDir);
        Undo.createTable();
        Undo.setExclusive(true);
        Undo.open();
        // Adding an index needs the exclusive open made just before it.
        Undo.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
        Undo.close();
        // Clears the selected index before the shared reopen, so the table opens in its natural
        // order.
        Undo.setIndexName(QString());
        Undo.setExclusive(false);
        Undo.open();
    } catch (const kv::Error &) {
        // Leaves the table closed and non-exclusive, so later code finds it in a known state even
        // though it cannot be used.
        Undo.close();
        Undo.setExclusive(false);
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Die BDE ist nicht "
                                             "korrekt initialisiert!"));
        WriteLog(QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Die BDE ist nicht korrekt "
                                "initialisiert: FormCreate"));
    }
}

// --- building the window -------------------------------------------------------------------------

void TKelvarimondex32Main::createMainMenu()
{
    // Set as the window's menu bar so that it is laid out and owned by the main window.
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    // Every main-menu entry is made the same way: the shortcut, help context and status tip are
    // set only when given, and the handler is connected only when not null.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                       int help, const QString &hint, Handler handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        if (help != 0)
            action->setProperty("helpContext", help);
        // A status tip reaches event() as a StatusTip event and ends in status bar panel 0 through
        // ShowHint.
        if (!hint.isEmpty())
            action->setStatusTip(hint);
        if (handler != nullptr)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    using T = TKelvarimondex32Main;

    DateiMenu = subMenu(this, "DateiMenu", QStringLiteral("&Datei"));
    MainMenu->addMenu(DateiMenu);
    NeuItem = item(DateiMenu, "NeuItem", QStringLiteral("&Neu..."), Qt::CTRL | Qt::Key_N, 10,
                   QStringLiteral("Datei neu anlegen"), &T::NeuItemClick);
    OpenItem = item(DateiMenu, "OpenItem", QStringLiteral("Ö&ffnen..."), Qt::Key_F2, 11,
                    QStringLiteral("Datei öffnen"), &T::OpenItemClick);
    Line2 = separator(DateiMenu, "Line2");
    SaveItem = item(DateiMenu, "SaveItem", QStringLiteral("&Speichern"), Qt::Key_F3, 13,
                    QStringLiteral("Aktuelle Datei speichern"), &T::SaveItemClick);
    SaveAsItem = item(DateiMenu, "SaveAsItem", QStringLiteral("Speichern &unter..."), Qt::Key_F12, 14,
                      QStringLiteral("Datei unter anderem Namen speichern"), &T::SaveAsItemClick);
    SchliessenItem = item(DateiMenu, "SchliessenItem", QStringLiteral("S&chließen"), Qt::Key_F4, 15,
                          QStringLiteral("Datei schließen"), &T::SchliessenItemClick);
    LoeschenItem = item(DateiMenu, "LoeschenItem", QStringLiteral("&Löschen"), Qt::CTRL | Qt::Key_L, 16,
                        QStringLiteral("Datei löschen"), &T::Loesch);
    // Import and Export are submenus of the file menu; AktiviereControls and DeaktiviereControls
    // show and hide them through their menu actions.
    Import1 = subMenu(DateiMenu, "Import1", QStringLiteral("Import"));
    DateiMenu->addMenu(Import1);
    ImportItem = item(Import1, "ImportItem", QStringLiteral("Kelvarimondex-Dateien (*.KV)"),
                      Qt::CTRL | Qt::Key_O, 18, QStringLiteral("Dateien importieren"), &T::Import);
    ImportDB = item(Import1, "ImportDB", QStringLiteral("Kelvarimondex32-Dateien (*.DB)"),
                    Qt::CTRL | Qt::Key_B, 27, {}, &T::ImportDBClick);
    Export1 = subMenu(DateiMenu, "Export1", QStringLiteral("Export"));
    DateiMenu->addMenu(Export1);
    ASCIIItem = item(Export1, "ASCIIItem", QStringLiteral("&ASCII-Dateien (*.TXT)"), Qt::CTRL | Qt::Key_A, 42,
                     QStringLiteral("Daten in ASCII Dateiformat exportieren"), &T::ASCIIItemClick);
    dBaseItem = item(Export1, "dBaseItem", QStringLiteral("d&Base IV-Dateien (*.DBF)"), Qt::CTRL | Qt::Key_E,
                     43, QStringLiteral("Daten in dBase IV Dateiformat exportieren"), &T::dBaseItemClick);
    ExpKVItem = item(Export1, "ExpKVItem", QStringLiteral("Kelvarimondex-Dateien (*.KV)"),
                     Qt::CTRL | Qt::Key_I, 26, {}, &T::ExpKVItemClick);
    ExpHTMLItem = item(Export1, "ExpHTMLItem", QStringLiteral("HTML-Dateien (*.HTML)"), Qt::CTRL | Qt::Key_H,
                       12, {}, &T::ExpHTMLItemClick);
    N1 = separator(DateiMenu, "N1");
    ExitItem = item(DateiMenu, "ExitItem", QStringLiteral("&Beenden..."), Qt::ALT | Qt::Key_F4, 17,
                    QStringLiteral("Kelvarimondex verlassen"), &T::ExitItemClick);

    BearbeitenMenu = subMenu(this, "BearbeitenMenu", QStringLiteral("&Bearbeiten"));
    MainMenu->addMenu(BearbeitenMenu);
    Undo1 = item(BearbeitenMenu, "Undo1", QStringLiteral("Undo..."), Qt::CTRL | Qt::Key_U, 21, {},
                 &T::Undo1Click);
    UndoFAST = item(BearbeitenMenu, "UndoFAST", QStringLiteral("Undo FAST!"), Qt::Key_F11, 21, {},
                    &T::UndoFASTClick);
    // Enabled once the undo table holds records.
    Undo1->setEnabled(false);
    UndoFAST->setEnabled(false);
    N3 = separator(BearbeitenMenu, "N3");
    EingabeItem = item(BearbeitenMenu, "EingabeItem", QStringLiteral("&Eingabe..."), Qt::Key_F5, 20,
                       QStringLiteral("Neues Programm eingeben"), &T::EingabeItemClick);
    UebersichtItem = item(BearbeitenMenu, "UebersichtItem", QStringLiteral("&Treeview"), Qt::CTRL | Qt::Key_T,
                          25, QStringLiteral("Zeigt eine Übersicht anhand bestehender Kategorien auf"),
                          &T::UebersichtItemClick);
    DBbersicht2 = item(BearbeitenMenu, "DBbersicht2", QStringLiteral("&DB-Übersicht"), Qt::Key_F8, 23, {},
                       &T::UebersichtBtnClick);

    Datentraeger = subMenu(this, "Datentraeger", QStringLiteral("Datenträger"));
    MainMenu->addMenu(Datentraeger);
    Scannen1 =
        item(Datentraeger, "Scannen1", QStringLiteral("Scannen"), Qt::Key_F7, 22, {}, &T::ScanBtnClick);
    Entfernen1 = item(Datentraeger, "Entfernen1", QStringLiteral("Entfernen"), Qt::CTRL | Qt::Key_X, 24, {},
                      &T::Entfernen1Click);

    SuchenMenu = subMenu(this, "SuchenMenu", QStringLiteral("&Suchen"));
    MainMenu->addMenu(SuchenMenu);
    // The menu's own action carries F6 as well as the "große Suche" entry.
    SuchenMenu->menuAction()->setShortcut(Qt::Key_F6);
    SuchenMenu->menuAction()->setProperty("helpContext", 30);
    SuchenItem = item(SuchenMenu, "SuchenItem", QStringLiteral("&Suchen (große Suche)..."), Qt::Key_F6, 30,
                      QStringLiteral("Umfangreiche Suche nach bis zu 10 Kriterien"), &T::SuchenMenuClick);
    FreienSpeichersuchenItem =
        item(SuchenMenu, "FreienSpeichersuchenItem", QStringLiteral("&Freien Speicher suchen..."),
             Qt::CTRL | Qt::Key_F, 32, QStringLiteral("Freien Speicher auffinden"),
             &T::FreienSpeichersuchenItemClick);
    BereichsuchenItem = item(
        SuchenMenu, "BereichsuchenItem", QStringLiteral("&Bereich der Datenträger-Nr. durchsuchen..."),
        Qt::CTRL | Qt::Key_B, 33, QStringLiteral("Angegebene Bereiche der Datenträgernummern durchsuchen"),
        &T::BereichsuchenItemClick);
    DateisuchenItem = item(SuchenMenu, "DateisuchenItem", QStringLiteral("&Datei suchen..."),
                           Qt::CTRL | Qt::Key_D, 31, QStringLiteral("Dateisuche"), &T::DateisuchenItemClick);

    DruckenMenu = subMenu(this, "DruckenMenu", QStringLiteral("Dr&ucken"));
    MainMenu->addMenu(DruckenMenu);
    QuickReport1 = item(DruckenMenu, "QuickReport1", QStringLiteral("Drucken..."), Qt::CTRL | Qt::Key_P, 40,
                        QStringLiteral("QuickReport zum Drucken benutzen"), &T::QuickReport1Click);

    Extras1 = subMenu(this, "Extras1", QStringLiteral("&Extras"));
    MainMenu->addMenu(Extras1);
    Einstellungen1 = item(Extras1, "Einstellungen1", QStringLiteral("&Einstellungen..."), Qt::Key_F7, 53,
                          QStringLiteral("Programmeinstellungen"), &T::Einstellungen1Click);
    ExecuteSQL1 = item(Extras1, "ExecuteSQL1", QStringLiteral("Execute User SQL"), Qt::Key_F9, 54, {},
                       &T::ExecuteSQL1Click);

    HelpMenu = subMenu(this, "HelpMenu", QStringLiteral("&Hilfe"));
    MainMenu->addMenu(HelpMenu);
    HHilfe1 = item(HelpMenu, "HHilfe1", QStringLiteral("&Hilfe"), Qt::Key_F1, 50,
                   QStringLiteral("Kontextsensitive Onlinehilfe zum Programm"), &T::HHilfe1Click);
    N7 = separator(HelpMenu, "N7");
    Deinstallation1 = item(HelpMenu, "Deinstallation1", QStringLiteral("Deinstallation"), {}, 0, {},
                           &T::Deinstallation1Click);
    Haftung1 = item(HelpMenu, "Haftung1", QStringLiteral("Haftung"), {}, 0, {}, &T::Haftung1Click);
    Lizenzbestimmungen1 = item(HelpMenu, "Lizenzbestimmungen1", QStringLiteral("Lizenzbestimmungen"), {}, 0,
                               {}, &T::Lizenzbestimmungen1Click);
    Problembehebung1 = item(HelpMenu, "Problembehebung1", QStringLiteral("FAQ - Frequently Asked Questions"),
                            {}, 0, {}, &T::Problembehebung1Click);
    Systemvoraussetzungen1 = item(HelpMenu, "Systemvoraussetzungen1", QStringLiteral("Systembedingungen"), {},
                                  0, {}, &T::Systemvoraussetzungen1Click);
    UmgangmitlterenVersionen1 =
        item(HelpMenu, "UmgangmitlterenVersionen1", QStringLiteral("Umgang mit älteren Versionen"), {}, 0, {},
             &T::UmgangmitlterenVersionen1Click);
    berdenAutor1 =
        item(HelpMenu, "berdenAutor1", QStringLiteral("Über den Autor"), {}, 0, {}, &T::berdenAutor1Click);
    N5 = separator(HelpMenu, "N5");
    About1 = item(HelpMenu, "About1", QStringLiteral("Inf&o"), {}, 52, QStringLiteral("Info zum Programm"),
                  &T::About1Click);
}

void TKelvarimondex32Main::createPopupMenus()
{
    // Unlike the main-menu helper, this one always connects, so every entry made with it needs a
    // handler.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                       int help, const QString &hint, Handler handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        if (help != 0)
            action->setProperty("helpContext", help);
        if (!hint.isEmpty())
            action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    using T = TKelvarimondex32Main;

    // No caption: it is only ever shown with popup() from contextMenuEvent.
    PopupMenu1 = subMenu(this, "PopupMenu1", {});
    Eingabe1 =
        item(PopupMenu1, "Eingabe1", QStringLiteral("&Eingabe..."), Qt::Key_F5, 0, {}, &T::EingabeItemClick);
    bersicht1 =
        item(PopupMenu1, "bersicht1", QStringLiteral("Treeview"), Qt::Key_F8, 0, {}, &T::UebersichtItemClick);
    DBbersicht1 =
        item(PopupMenu1, "DBbersicht1", QStringLiteral("DB-Übersicht"), {}, 0, {}, &T::UebersichtBtnClick);
    N8 = separator(PopupMenu1, "N8");
    Suchen1 = item(PopupMenu1, "Suchen1", QStringLiteral("&Suchen (große Suche)..."), Qt::Key_F6, 0, {},
                   &T::SuchenMenuClick);
    FreienSpeichersuchen2 =
        item(PopupMenu1, "FreienSpeichersuchen2", QStringLiteral("Freien Speicher suchen..."),
             Qt::CTRL | Qt::Key_F, 0, QStringLiteral("Freien Speicher auffinden"),
             &T::FreienSpeichersuchenItemClick);
    BereichderDatentrgerNrdurchsuchen1 = item(
        PopupMenu1, "BereichderDatentrgerNrdurchsuchen1",
        QStringLiteral("&Bereich der Datenträger-Nr. durchsuchen..."), Qt::CTRL | Qt::Key_B, 0,
        QStringLiteral("Angegebene Bereiche der Datenträgernummern durchsuchen"), &T::BereichsuchenItemClick);
    Dateisuchen1 = item(PopupMenu1, "Dateisuchen1", QStringLiteral("Datei suchen..."), Qt::CTRL | Qt::Key_D,
                        0, {}, &T::Dateisuchen1Click);
    N9 = separator(PopupMenu1, "N9");
    Drucken1 = item(PopupMenu1, "Drucken1", QStringLiteral("Dr&ucken..."), Qt::ALT | Qt::Key_P, 0, {},
                    &T::QuickReport1Click);
    N10 = separator(PopupMenu1, "N10");
    Import2 = subMenu(PopupMenu1, "Import2", QStringLiteral("Import"));
    PopupMenu1->addMenu(Import2);
    KelvarimondexDateienKV1 =
        item(Import2, "KelvarimondexDateienKV1", QStringLiteral("Kelvarimondex-Dateien (*.KV) ..."),
             Qt::CTRL | Qt::Key_M, 18, QStringLiteral("Dateien importieren"), &T::Import);
    Kelvarimondex32DateienDB1 =
        item(Import2, "Kelvarimondex32DateienDB1", QStringLiteral("Kelvarimondex32-Dateien (*.DB) ..."), {},
             0, {}, &T::ImportDBClick);
    Export2 = subMenu(PopupMenu1, "Export2", QStringLiteral("Export"));
    PopupMenu1->addMenu(Export2);
    KelvarimondexDateienKV2 =
        item(Export2, "KelvarimondexDateienKV2", QStringLiteral("Kelvarimondex-Dateien (*.KV) ..."), {}, 0,
             {}, &T::ExpKVItemClick);
    ASCIIDateienTXT1 =
        item(Export2, "ASCIIDateienTXT1", QStringLiteral("&ASCII-Dateien (*.TXT) ..."), Qt::CTRL | Qt::Key_A,
             42, QStringLiteral("Daten in ASCII Dateiformat exportieren"), &T::ASCIIItemClick);
    dBaseIVDateienDBF1 = item(
        Export2, "dBaseIVDateienDBF1", QStringLiteral("d&Base IV-Dateien (*.DBF) ..."), Qt::CTRL | Qt::Key_E,
        43, QStringLiteral("Daten in dBase IV Dateiformat exportieren"), &T::dBaseItemClick);
    HTMLDateienHTML1 = item(Export2, "HTMLDateienHTML1", QStringLiteral("HTML-Dateien (*.HTML) ..."), {}, 0,
                            {}, &T::ExpHTMLItemClick);

    // Shown or hidden by the sort settings; "Sortieren nach Name" always.
    KVDBPopup = subMenu(this, "KVDBPopup", {});
    Name1 = item(KVDBPopup, "Name1", QStringLiteral("Sortieren nach Name"), {}, 0, {}, &T::Name1Click);
    DatentraegerNr1 = item(KVDBPopup, "DatentraegerNr1", QStringLiteral("Sortieren nach Datenträger-Nr."), {},
                           0, {}, &T::DatentraegerNr1Click);
    Datentraeger1 = item(KVDBPopup, "Datentraeger1", QStringLiteral("Sortieren nach Datenträger"), {}, 0, {},
                         &T::Datentraeger1Click);
    Label1 = item(KVDBPopup, "Label1", QStringLiteral("Sortieren nach Label"), {}, 0, {}, &T::Label1Click);
    Gesamte_Groesse1 = item(KVDBPopup, "Gesamte_Groesse1", QStringLiteral("Sortieren nach Gesamter Größe"),
                            {}, 0, {}, &T::Gesamte_Groesse1Click);
    Freier_Speicher1 = item(KVDBPopup, "Freier_Speicher1", QStringLiteral("Sortieren nach Freien Speicher"),
                            {}, 0, {}, &T::Freier_Speicher1Click);
    Status1 =
        item(KVDBPopup, "Status1", QStringLiteral("Sortieren nach Status"), {}, 0, {}, &T::Status1Click);
    Kategorie1 = item(KVDBPopup, "Kategorie1", QStringLiteral("Sortieren nach Kategorie"), {}, 0, {},
                      &T::Kategorie1Click);
    Laufwerk1 = item(KVDBPopup, "Laufwerk1", QStringLiteral("Sortieren nach Laufwerk"), {}, 0, {},
                     &T::Laufwerk1Click);
    // A separate pop-up for result sets, holding print and text export of the shown data.
    KVDBPopupSQL = subMenu(this, "KVDBPopupSQL", {});
    Datenmengedrucken1 = item(KVDBPopupSQL, "Datenmengedrucken1", QStringLiteral("Datenmenge drucken"), {}, 0,
                              {}, &T::Datenmengedrucken1Click);
    DatenmengeexportierenASCII1 =
        item(KVDBPopupSQL, "DatenmengeexportierenASCII1", QStringLiteral("Datenmenge exportieren (ASCII)"),
             {}, 0, {}, &T::DatenmengeexportierenASCII1Click);
}

void TKelvarimondex32Main::createTray()
{
    // Offered from the tray icon's context menu while the window is hidden in the notification
    // area.
    TrayPopUp = subMenu(this, "TrayPopUp", {});
    Systeminfos1 = TrayPopUp->addAction(QStringLiteral("KV32 &Systeminfos"));
    Systeminfos1->setObjectName(QStringLiteral("Systeminfos1"));
    // Disabled from the start, so its empty handler is never reached from the menu.
    Systeminfos1->setEnabled(false);
    connect(Systeminfos1, &QAction::triggered, this, &TKelvarimondex32Main::Systeminfos1Click);
    KV32wiederherstellen1 = TrayPopUp->addAction(QStringLiteral("KV32 wieder &herstellen"));
    KV32wiederherstellen1->setObjectName(QStringLiteral("KV32wiederherstellen1"));
    connect(KV32wiederherstellen1, &QAction::triggered, this,
            &TKelvarimondex32Main::KV32wiederherstellen1Click);
    KV32schlieen1 = TrayPopUp->addAction(QStringLiteral("KV32 &schließen"));
    KV32schlieen1->setObjectName(QStringLiteral("KV32schlieen1"));
    connect(KV32schlieen1, &QAction::triggered, this, &TKelvarimondex32Main::KV32schlieen1Click);

    TrayIcon = new QSystemTrayIcon(kv::artwork::programIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Kelvarimondex/32"));
    TrayIcon->setContextMenu(TrayPopUp);
    // Only a double click restores the window; the context menu covers the other ways.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            TrayIconDblClick();
    });
}

void TKelvarimondex32Main::createToolBar()
{
    // The speed bar is the central widget and holds the sections named in Sections, with 57 × 47
    // buttons.
    SpeedBar1 = new kv::SpeedBar(Sections, QSize(57, 47), 3, 4, this);
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    SpeedBar1->setWallpaper(kv::artwork::wallpaperTile());
    setCentralWidget(SpeedBar1);

    kv::SpeedItem **fields[] = {&OeffnenBtn, &SpeichernBtn, &ScanBtn,          &EingabeBtn, &UebersichtBtn,
                                &SuchenBtn,  &DruckenBtn,   &EinstellungenBtn, &HilfeBtn,   &BeendenBtn};
    const Handler clicks[] = {
        &TKelvarimondex32Main::OeffnenBtnClick,    &TKelvarimondex32Main::SpeichernBtnClick,
        &TKelvarimondex32Main::ScanBtnClick,       &TKelvarimondex32Main::EingabeBtnClick,
        &TKelvarimondex32Main::UebersichtBtnClick, &TKelvarimondex32Main::SuchenBtnClick,
        &TKelvarimondex32Main::QuickReport1Click,  &TKelvarimondex32Main::Einstellungen1Click,
        &TKelvarimondex32Main::HilfeBtnClick,      &TKelvarimondex32Main::BeendenBtnClick};
    // One pass per entry of Buttons; the three arrays are indexed together, so the entry at index
    // i gets the field and handler at index i.
    for (int i = 0; i < 10; ++i) {
        const ButtonDesign &design = Buttons[i];
        const QString name = QLatin1String(design.name);
        kv::SpeedItem *button =
            SpeedBar1->addItem(name, design.section, QString::fromUtf8(design.caption),
                               QString::fromUtf8(design.hint), kv::artwork::toolGlyph(name), design.left);
        // The print and settings buttons reuse the menu handlers, so button and menu take the same
        // path.
        connect(button, &QToolButton::clicked, this, clicks[i]);
        *fields[i] = button;
    }

    AnimatedImage1 = new kv::AnimatedImage(SpeedBar1);
    AnimatedImage1->setObjectName(QStringLiteral("AnimatedImage1"));
    AnimatedImage1->setFrames(kv::artwork::discFrames());
    AnimatedImage1->setInterval(80);
    AnimatedImage1->setFixedHeight(55);
    // The stretch pushes the animation to the bottom of the speed bar, below the buttons.
    auto *layout = new QVBoxLayout(SpeedBar1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(AnimatedImage1);
    AnimatedImage1->setActive(true);
}

void TKelvarimondex32Main::createStatusBar()
{
    // Panel widths in pixels: 0 holds hints and the progress bar, 1 the ready text, 2 the busy
    // animation, 3 the record status label, 4 the rest.
    StatusBar = new kv::FriendlyStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(350);
    StatusBar->addPanel(60, Qt::AlignCenter);
    StatusBar->addPanel(30, Qt::AlignCenter);
    StatusBar->addPanel(120, Qt::AlignCenter);
    StatusBar->addPanel(500);
    setStatusBar(StatusBar);

    ProgressBar1 = new QProgressBar(StatusBar->panel(0));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    Warning = new kv::AnimatedImage(StatusBar->panel(2));
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setFrames(kv::artwork::busyFrames());
    Warning->setInterval(250);
    Warning->hide();

    DBStatusLabel1 = new kv::TDBStatusLabel(StatusBar->panel(3));
    DBStatusLabel1->setObjectName(QStringLiteral("DBStatusLabel1"));
    DBStatusLabel1->setAlignment(Qt::AlignCenter);
    QFont bold = DBStatusLabel1->font();
    bold.setBold(true);
    DBStatusLabel1->setFont(bold);
    // Called once here and again on every resize, since the panels may change size.
    placeDecoration();
}

void TKelvarimondex32Main::placeDecoration()
{
    const int height = StatusBar->panel(0)->height();
    // Centred vertically: a panel 20 pixels high gives y = (20 − 13) / 2 = 3; 4 + 342 ends at 346,
    // inside the 350-pixel panel.
    ProgressBar1->setGeometry(4, (height - 13) / 2, 342, 13);
    Warning->setGeometry(StatusBar->panel(2)->rect().adjusted(1, 1, -1, -1));
    DBStatusLabel1->setGeometry(StatusBar->panel(3)->rect().adjusted(2, 1, -2, -1));
}

void TKelvarimondex32Main::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the status bar first, so the panel sizes read by placeDecoration are
    // current.
    QMainWindow::resizeEvent(event);
    placeDecoration();
}

// --- command states --------------------------------------------------------------------------------

void TKelvarimondex32Main::SetPixelsPerInch(int pixelsPerInch)
{
    // Each button is first put at its scaled design position; placeToolButtons then overrides
    // those that depend on the catalogue state.
    m_pixelsPerInch = pixelsPerInch;
    for (kv::SpeedItem *button : SpeedBar1->items())
        button->setLeft(mulDiv(designLeft(button), pixelsPerInch, DesignPixelsPerInch));
    placeToolButtons(m_catalogueControls);
}

void TKelvarimondex32Main::placeToolButtons(bool catalogueOpen)
{
    // 96 dpi counts as normal and 120 dpi as wide; the fixed positions below differ between the
    // two.
    const bool wide = m_pixelsPerInch > 100;
    // With no catalogue only five buttons are shown, so these four are packed up against the open
    // button.
    if (!catalogueOpen) {
        ScanBtn->setLeft(wide ? 70 : 60);
        EinstellungenBtn->setLeft(wide ? 135 : 115);
        HilfeBtn->setLeft(wide ? 200 : 170);
        BeendenBtn->setLeft(wide ? 265 : 225);
        return;
    }
    // At normal density these equal the design positions; the wide ones are fixed values, not
    // scaled.
    ScanBtn->setLeft(wide ? 166 : 117);
    EinstellungenBtn->setLeft(wide ? 624 : 402);
    HilfeBtn->setLeft(wide ? 710 : 459);
    BeendenBtn->setLeft(wide ? 809 : 516);
    if (wide) {
        // From the positions the window was laid out with, so that entering the state again changes
        // nothing.
        auto place = [this](kv::SpeedItem *button, int offset) {
            // At 120 dpi SpeichernBtn goes to (60 × 120 + 48) / 96 = 75 plus 10, that is 85.
            button->setLeft(mulDiv(designLeft(button), m_pixelsPerInch, DesignPixelsPerInch) + offset);
        };
        place(SpeichernBtn, 10);
        place(EingabeBtn, 42);
        place(UebersichtBtn, 64);
        place(SuchenBtn, 90);
        place(DruckenBtn, 120);
    }
}

void TKelvarimondex32Main::DeaktiviereControls()
{
    // Read by SetPixelsPerInch so that rescaling keeps the button layout of the current state.
    m_catalogueControls = false;
    // Right clicks on the window show no pop-up while no catalogue is open.
    m_popupAutoPopup = false;
    Line2->setVisible(false);
    // The search menu stays visible only for its file search entry; with that entry hidden nothing
    // would remain in it.
    if (!DateisuchenItem->isVisible())
        SuchenMenu->menuAction()->setVisible(false);
    for (QAction *action : {FreienSpeichersuchenItem, BereichsuchenItem, ImportItem, SaveItem, SaveAsItem,
                            LoeschenItem, SchliessenItem, BearbeitenMenu->menuAction(), SuchenItem,
                            DruckenMenu->menuAction(), Export1->menuAction(), Import1->menuAction(),
                            ExpKVItem, ExpHTMLItem, ASCIIItem, dBaseItem, ImportDB})
        action->setVisible(false);
    for (kv::SpeedItem *button : {SuchenBtn, DruckenBtn, SpeichernBtn, EingabeBtn, UebersichtBtn})
        button->hide();
    // Called after the buttons are hidden, so only the five remaining ones are moved.
    placeToolButtons(false);
    // Both state changes end any busy display: the flag is cleared and the warning animation
    // stopped and hidden.
    CatalogueBusy = false;
    Warning->setActive(false);
    Warning->hide();
}

void TKelvarimondex32Main::AktiviereControls()
{
    m_catalogueControls = true;
    m_popupAutoPopup = true;
    // Shows the search menu whatever the file list says, but leaves the file search entries as
    // FormCreate or setSearchMenuVisible set them.
    for (QAction *action :
         {Line2, FreienSpeichersuchenItem, BereichsuchenItem, ImportItem, SaveItem, SaveAsItem, LoeschenItem,
          SchliessenItem, BearbeitenMenu->menuAction(), SuchenMenu->menuAction(), SuchenItem,
          DruckenMenu->menuAction(), Export1->menuAction(), Import1->menuAction(), ExpKVItem, ExpHTMLItem,
          ASCIIItem, dBaseItem, ImportDB})
        action->setVisible(true);
    // Positions are set before the buttons are shown, so they never appear in the closed-state
    // places.
    placeToolButtons(true);
    for (kv::SpeedItem *button : {UebersichtBtn, SpeichernBtn, EingabeBtn, SuchenBtn, DruckenBtn})
        button->show();
    CatalogueBusy = false;
    Warning->setActive(false);
    Warning->hide();
}

// --- window events ---------------------------------------------------------------------------------

bool TKelvarimondex32Main::event(QEvent *event)
{
    // Taken here so that the tip goes to panel 0; returning true keeps QMainWindow from also
    // showing it as a status bar message.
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
    // Only a change into the minimised state counts, so repeated state events while minimised do
    // not overwrite the saved state.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        // Kept so that TrayIconDblClick can bring the window back, for example maximised.
        m_stateBeforeTray = change->oldState();
        // Hiding the window inside its own state change confuses some window managers; do it next.
        QMetaObject::invokeMethod(this, &TKelvarimondex32Main::Minimize, Qt::QueuedConnection);
    }
}

// Checks again because the window may have been restored before this queued call arrived.
void TKelvarimondex32Main::Minimize()
{
    // Without a notification area the window stays an ordinary minimised window.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !isMinimized())
        return;
    hide();
    TrayIcon->show();
}

void TKelvarimondex32Main::TrayIconDblClick()
{
    // The tray icon is visible only while the window is hidden; restoring swaps them back.
    TrayIcon->hide();
    // The minimised bit is masked off, so a window that was maximised before comes back maximised
    // and active.
    setWindowState((m_stateBeforeTray & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TKelvarimondex32Main::KV32wiederherstellen1Click()
{
    TrayIconDblClick();
}

void TKelvarimondex32Main::KV32schlieen1Click()
{
    // Goes through closeEvent, so the same questions as any other close apply.
    close();
}

void TKelvarimondex32Main::Systeminfos1Click() {}

void TKelvarimondex32Main::contextMenuEvent(QContextMenuEvent *event)
{
    // Only while the catalogue controls are on; the event is accepted in both cases, so it is not
    // passed on to the parent.
    if (m_popupAutoPopup)
        PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TKelvarimondex32Main::keyPressEvent(QKeyEvent *event)
{
    // Button1 is the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc thus leads to ExitItemClick, and from there to the close questions.
        Button1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TKelvarimondex32Main::closeEvent(QCloseEvent *event)
{
    // Every close, from the menu, tray, Esc or the window manager, ends in FormClose.
    FormClose(event);
}

// The checks run in order: session end, running scans, command-line close, user confirmation, then
// unsaved data; the first that decides ends the call.
void TKelvarimondex32Main::FormClose(QCloseEvent *event)
{
    // Nobody is left to answer once the session ends.
    if (kv::sessionEnding()) {
        event->accept();
        return;
    }
    // A running scan always refuses the close, with a warning.
    if (ForegroundScanRunning || BackgroundScanRunning) {
        event->ignore();
        kv::dialogs().showBox(kv::MessageBoxKind::WarningCancel,
                              QStringLiteral("Der Scanthread ist noch aktiv!"));
        return;
    }
    // QList::value returns an empty string for a missing argument, so short command lines simply
    // do not match.
    const QStringList words = QCoreApplication::arguments();
    if (words.value(1).toUpper() == QLatin1String("SCANALL") ||
        words.value(3).toUpper() == QLatin1String("CLOSE")) {
        event->accept();
        return;
    }
    if (kv::dialogs().showBox(kv::MessageBoxKind::ConfirmYesNo,
                              QStringLiteral("Wollen Sie das Programm wirklich schon beenden?")) !=
        kv::MessageBoxButton::Yes) {
        event->ignore();
        return;
    }
    // A prompt that is not accepted lets the close go on; only an accepted one whose save left the
    // catalogue unsaved stops it.
    if (!CatalogueSaved) {
        // Freed also when showing it fails; the failure goes on to the caller.
        std::unique_ptr<TDatenSichern1> prompt(new TDatenSichern1(this));
        // The global is set while the dialog runs; Release is declared after prompt, so the global
        // is cleared before the dialog is freed.
        DatenSichern1 = prompt.get();
        struct Release {
            ~Release() { DatenSichern1 = nullptr; }
        } release;
        // "&Ja" whose save could not write the catalogue keeps the program, and what is unsaved, open.
        if (prompt->exec() == QDialog::Accepted && !CatalogueSaved) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// --- commands --------------------------------------------------------------------------------------

void TKelvarimondex32Main::Import() {}           // filled by the KV files
void TKelvarimondex32Main::ASCIIItemClick() {}   // filled by the text export
void TKelvarimondex32Main::dBaseItemClick() {}   // filled by the dBase export
void TKelvarimondex32Main::ExpKVItemClick() {}   // filled by the KV files
void TKelvarimondex32Main::ExpHTMLItemClick() {} // filled by the HTML export

void TKelvarimondex32Main::ExitItemClick()
{
    // While the tree is being built the command is ignored without a message.
    if (TreeBuildRunning)
        return;
    close();
}

void TKelvarimondex32Main::UebersichtItemClick() {}              // filled by the category tree
void TKelvarimondex32Main::ScanBtnClick() {}                     // filled by the scan window
void TKelvarimondex32Main::Entfernen1Click() {}                  // filled by the removal of a medium
void TKelvarimondex32Main::SuchenMenuClick() {}                  // filled by the media searches
void TKelvarimondex32Main::FreienSpeichersuchenItemClick() {}    // filled by the media searches
void TKelvarimondex32Main::BereichsuchenItemClick() {}           // filled by the media searches
void TKelvarimondex32Main::DateisuchenItemClick() {}             // filled by the file search
void TKelvarimondex32Main::QuickReport1Click() {}                // filled by printing
void TKelvarimondex32Main::Einstellungen1Click() {}              // filled by the settings dialog
void TKelvarimondex32Main::ExecuteSQL1Click() {}                 // filled by the user SQL
void TKelvarimondex32Main::Datenmengedrucken1Click() {}          // filled by printing
void TKelvarimondex32Main::DatenmengeexportierenASCII1Click() {} // filled by the text export

// Every help entry opens a page below ProgramDir, which must end with a separator for the path to
// be right.
void TKelvarimondex32Main::OpenHelpPage(const QString &page)
{
    // A missing page or browser is not reported: the result is not examined.
    kv::shell::shellOpen(ProgramDir + page);
}

void TKelvarimondex32Main::HHilfe1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/index.html"));
}

void TKelvarimondex32Main::Deinstallation1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_deinstallation.html"));
}

void TKelvarimondex32Main::Haftung1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_haftung.html"));
}

void TKelvarimondex32Main::Lizenzbestimmungen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_lizenz.html"));
}

void TKelvarimondex32Main::Problembehebung1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_faq.html"));
}

void TKelvarimondex32Main::Systemvoraussetzungen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_hard.html"));
}

void TKelvarimondex32Main::UmgangmitlterenVersionen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_old_version.html"));
}

void TKelvarimondex32Main::berdenAutor1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_autor.html"));
}

void TKelvarimondex32Main::About1Click()
{
    // Freed also when showing it fails; the failure goes on to the caller.
    std::unique_ptr<TInfoBox> box(new TInfoBox(this));
    // The same pattern as the save prompt: the global points at the box only while it is shown.
    InfoBox = box.get();
    struct Release {
        ~Release() { InfoBox = nullptr; }
    } release;
    box->exec();
}

void TKelvarimondex32Main::OeffnenBtnClick()
{
    // The speed buttons forward to the menu handlers, so both take one path.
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
    // Reached by Esc through keyPressEvent.
    ExitItemClick();
}

void TKelvarimondex32Main::Dateisuchen1Click()
{
    DateisuchenItemClick();
}

void TKelvarimondex32Main::setAutoSaveInterval(int milliseconds)
{
    // Zero or a negative interval switches automatic saving off.
    if (milliseconds <= 0) {
        AutoSaveTimer->stop();
        return;
    }
    AutoSaveTimer->setInterval(milliseconds);
    // Starting again restarts the countdown, so the new interval counts from now.
    AutoSaveTimer->start();
}

void TKelvarimondex32Main::setSortItemVisible(const QString &itemName, bool visible)
{
    // Matches by object name, such as "Name1"; a name not in the pop-up changes nothing.
    for (QAction *action : KVDBPopup->actions())
        if (action->objectName() == itemName)
            action->setVisible(visible);
}

void TKelvarimondex32Main::setSearchMenuVisible(bool searchMenu, bool fileSearchItems)
{
    // Main menu and pop-up file search entries are always set together.
    SuchenMenu->menuAction()->setVisible(searchMenu);
    DateisuchenItem->setVisible(fileSearchItems);
    Dateisuchen1->setVisible(fileSearchItems);
}

void TKelvarimondex32Main::RemoveDecoration()
{
    // An empty pixmap removes the speed bar wallpaper; the animation is stopped before it is
    // hidden.
    SpeedBar1->setWallpaper(QPixmap());
    AnimatedImage1->setActive(false);
    AnimatedImage1->hide();
}
