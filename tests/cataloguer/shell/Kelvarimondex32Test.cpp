/*
 * Tests the main catalogue window: which menu items and tool-bar buttons the open and closed
 * catalogue states show and where the buttons sit at two dpi settings, how stored settings, a
 * damaged settings store and the drive table shape start-up, how shortcut keys are dispatched, the
 * ways of closing, the tray, the single-instance locks and the about and wait boxes.
 * MainWindowTest builds a fresh window per test with its data folder set. It connects every
 * action's triggered signal so that runs lists the object names of the commands in the order they
 * ran. Boxes and file dialogs a command will show are scripted through ScriptedDialogs before the
 * command is started.
 */
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/search/SucheBereich.h"
#include "cataloguer/search/Suchen.h"
#include "cataloguer/search/SuchenSpeicher.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/About.h"
#include "cataloguer/shell/RecentFileList.h"
#include "cataloguer/shell/SingleInstance.h"
#include "cataloguer/tree/Uebers.h"
#include "controls/AnimatedImage.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/SpeedBar.h"
#include "controls/SpeedItem.h"
#include "platform/NamedLock.h"
#include "platform/Registry.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A main window in its own folders, with every menu item's runs recorded by name.
class MainWindowTest : public kv::test::IsolatedTest {
protected:
    // The window reads the global database path, so it is set before any test calls create().
    void SetUp() override { DatenbankPfad = env.dataDir(); }
    void TearDown() override
    {
        // The window is destroyed before the global path is cleared, so its destruction still runs
        // with the test's folder set.
        window.reset();
        DatenbankPfad.clear();
    }

    // The connections are made after construction, so actions triggered while the window is being
    // built are not recorded; the action is the context object, so a connection dies with its
    // action.
    TKelvarimondex32Main &create()
    {
        window = std::make_unique<TKelvarimondex32Main>();
        for (QAction *action : window->findChildren<QAction *>())
            QObject::connect(action, &QAction::triggered, action,
                             [this, action] { runs.append(action->objectName()); });
        return *window;
    }

    // Returns the first action with that name anywhere below the window, sub-menus included; with
    // none, the test is marked failed and null is returned.
    QAction *action(const char *name) const
    {
        for (QAction *candidate : window->findChildren<QAction *>(QLatin1String(name)))
            return candidate;
        ADD_FAILURE() << "no menu item " << name;
        return nullptr;
    }
    // Returns null when no tool-bar button has that name.
    kv::SpeedItem *button(const char *name) const
    {
        return window->findChild<kv::SpeedItem *>(QLatin1String(name));
    }

    // An empty KV32LIST.DB in the data folder: the tests only depend on the file being there, and
    // it must be written before create() for the window to see it.
    void createFileList() const
    {
        QFile file(env.dataDir() + QStringLiteral("KV32LIST.DB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Scripts the close confirmation with its exact text and the button the scripted box answers
    // with.
    void expectCloseQuestion(kv::MessageBoxButton answer)
    {
        dialogs.expectExactBox(kv::MessageBoxKind::ConfirmYesNo,
                               QStringLiteral("Wollen Sie das Programm wirklich schon beenden?"), answer);
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
    QStringList runs;
};

// Menu items shown only while a catalogue is open.
const char *const CatalogueItems[] = {"Line2",
                                      "FreienSpeichersuchenItem",
                                      "BereichsuchenItem",
                                      "ImportItem",
                                      "SaveItem",
                                      "SaveAsItem",
                                      "LoeschenItem",
                                      "SchliessenItem",
                                      "BearbeitenMenu",
                                      "SuchenItem",
                                      "DruckenMenu",
                                      "Export1",
                                      "Import1",
                                      "ExpKVItem",
                                      "ExpHTMLItem",
                                      "ASCIIItem",
                                      "dBaseItem",
                                      "ImportDB"};
// Menu items shown in both states.
const char *const AlwaysShownItems[] = {
    "DateiMenu",   "NeuItem",        "OpenItem",       "N1",          "ExitItem", "Datentraeger", "Scannen1",
    "Entfernen1",  "Extras1",        "Einstellungen1", "ExecuteSQL1", "HelpMenu", "HHilfe1",      "About1",
    "EingabeItem", "UebersichtItem", "DBbersicht2",    "QuickReport1"};
// Tool-bar buttons shown only while a catalogue is open.
const char *const CatalogueButtons[] = {"SpeichernBtn", "EingabeBtn", "UebersichtBtn", "SuchenBtn",
                                        "DruckenBtn"};

struct Layout {
    int pixelsPerInch;
    bool catalogueOpen;
    std::map<std::string, int> lefts; // the visible buttons
};

// Expected button lefts per dpi and state; at 96 dpi each left is 57 past the one before, which is
// the button width checked below: 3, 60, 117 ... 516.
const Layout Layouts[] = {
    {96,
     false,
     {{"OeffnenBtn", 3}, {"ScanBtn", 60}, {"EinstellungenBtn", 115}, {"HilfeBtn", 170}, {"BeendenBtn", 225}}},
    {120,
     false,
     {{"OeffnenBtn", 4}, {"ScanBtn", 70}, {"EinstellungenBtn", 135}, {"HilfeBtn", 200}, {"BeendenBtn", 265}}},
    {96,
     true,
     {{"OeffnenBtn", 3},
      {"SpeichernBtn", 60},
      {"ScanBtn", 117},
      {"EingabeBtn", 174},
      {"UebersichtBtn", 231},
      {"SuchenBtn", 288},
      {"DruckenBtn", 345},
      {"EinstellungenBtn", 402},
      {"HilfeBtn", 459},
      {"BeendenBtn", 516}}},
    {120,
     true,
     {{"OeffnenBtn", 4},
      {"SpeichernBtn", 85},
      {"ScanBtn", 166},
      {"EingabeBtn", 260},
      {"UebersichtBtn", 353},
      {"SuchenBtn", 450},
      {"DruckenBtn", 551},
      {"EinstellungenBtn", 624},
      {"HilfeBtn", 710},
      {"BeendenBtn", 809}}},
};

void PrintTo(const Layout &layout, std::ostream *out)
{
    *out << layout.pixelsPerInch << " dpi, " << (layout.catalogueOpen ? "catalogue open" : "no catalogue");
}

// Runs the state test once per entry in Layouts.
class ControlStates : public MainWindowTest, public ::testing::WithParamInterface<Layout> {};

// Both command states, entered repeatedly, give the same menus, buttons and button positions.
TEST_P(ControlStates, MenusButtonsAndPositions)
{
    const Layout &layout = GetParam();
    TKelvarimondex32Main &main = create();
    main.SetPixelsPerInch(layout.pixelsPerInch);
    // Three rounds: a routine that moved buttons a little further on each call would fail from
    // round 1 on, and the round number in the message shows that.
    for (int round = 0; round < 3; ++round) {
        // The closed state is always reached from the open one, so each round also tests leaving
        // an open catalogue.
        main.AktiviereControls();
        if (!layout.catalogueOpen)
            main.DeaktiviereControls();

        for (const char *name : CatalogueItems)
            EXPECT_EQ(action(name)->isVisible(), layout.catalogueOpen) << name;
        for (const char *name : AlwaysShownItems)
            EXPECT_TRUE(action(name)->isVisible()) << name;
        for (const char *name : CatalogueButtons)
            EXPECT_EQ(button(name)->isVisibleTo(main.SpeedBar1), layout.catalogueOpen) << name;
        for (const auto &[name, left] : layout.lefts) {
            kv::SpeedItem *item = button(name.c_str());
            EXPECT_TRUE(item->isVisibleTo(main.SpeedBar1)) << name;
            EXPECT_EQ(item->left(), left) << name << " in round " << round;
            // Top and size are the same at both dpi settings; only the lefts change.
            EXPECT_EQ(item->y(), 4) << name;
            EXPECT_EQ(item->size(), QSize(57, 47)) << name;
        }
        EXPECT_EQ(main.PopupMenu1AutoPopup(), layout.catalogueOpen);
        EXPECT_FALSE(main.state().CatalogueBusy());
        EXPECT_FALSE(main.Warning->isVisibleTo(main.StatusBar));
        // Undo follows the undo table, not the state.
        EXPECT_FALSE(action("Undo1")->isEnabled());
        EXPECT_FALSE(action("UndoFAST")->isEnabled());
    }
}

// Names such as CatalogueAt96Dpi or NoCatalogueAt120Dpi.
INSTANTIATE_TEST_SUITE_P(States, ControlStates, ::testing::ValuesIn(Layouts), [](const auto &info) {
    return std::string(info.param.catalogueOpen ? "Catalogue" : "NoCatalogue") + "At" +
           std::to_string(info.param.pixelsPerInch) + "Dpi";
});

TEST_F(MainWindowTest, StateRoutinesClearTheBusyState)
{
    TKelvarimondex32Main &main = create();
    // Busy is set and the warning shown before each routine, so both routines must clear them on
    // their own.
    for (bool open : {true, false}) {
        main.state().setCatalogueBusy(true);
        main.Warning->show();
        if (open)
            main.AktiviereControls();
        else
            main.DeaktiviereControls();
        EXPECT_FALSE(main.state().CatalogueBusy());
        EXPECT_TRUE(main.Warning->isHidden());
    }
}

// Without the file list the search menu goes with the catalogue; with it the file search stays.
TEST_F(MainWindowTest, SearchMenuWithoutFileList)
{
    TKelvarimondex32Main &main = create();
    // With no file list the search menu starts hidden, together with both file-search entries.
    EXPECT_FALSE(main.SuchenMenu->menuAction()->isVisible());
    EXPECT_FALSE(main.DateisuchenItem->isVisible());
    EXPECT_FALSE(main.Dateisuchen1->isVisible());
    main.AktiviereControls();
    EXPECT_TRUE(main.SuchenMenu->menuAction()->isVisible());
    // An open catalogue shows the search menu but still not the file search, which needs the file
    // list.
    EXPECT_FALSE(main.DateisuchenItem->isVisible());
    main.DeaktiviereControls();
    EXPECT_FALSE(main.SuchenMenu->menuAction()->isVisible());
}

TEST_F(MainWindowTest, SearchMenuWithFileList)
{
    createFileList();
    TKelvarimondex32Main &main = create();
    EXPECT_TRUE(main.SuchenMenu->menuAction()->isVisible());
    EXPECT_TRUE(main.DateisuchenItem->isVisible());
    EXPECT_TRUE(main.Dateisuchen1->isVisible());
    // With only the file list, the search menu holds the file search but not the catalogue search.
    EXPECT_FALSE(main.SuchenItem->isVisible());
    main.AktiviereControls();
    main.DeaktiviereControls();
    EXPECT_TRUE(main.SuchenMenu->menuAction()->isVisible());
    EXPECT_TRUE(main.DateisuchenItem->isVisible());
}

TEST_F(MainWindowTest, CreationClearsTheStateAndSaysReady)
{
    TKelvarimondex32Main &main = create();
    // The global main-window pointer refers to the window while it lives and is null again after
    // it is destroyed.
    EXPECT_EQ(Kelvarimondex32Main, &main);
    EXPECT_FALSE(main.state().TreeBuildRunning());
    EXPECT_FALSE(main.state().CancelRequested());
    EXPECT_FALSE(main.state().ForegroundScanRunning());
    EXPECT_EQ(main.state().ChangeCount(), 0);
    EXPECT_FALSE(main.state().CatalogueOpen());
    EXPECT_TRUE(main.state().CatalogueSaved());
    EXPECT_EQ(ProgramDir, env.programDir());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Kelvarimondex/32 V3.20"));
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);

    // The status bar has exactly five panels with the listed widths; panel 1 carries the ready
    // text.
    ASSERT_EQ(main.StatusBar->panelCount(), 5);
    const int widths[] = {350, 60, 30, 120, 500};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(main.StatusBar->panel(i)->width(), widths[i]) << i;
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("Bereit"));
    EXPECT_TRUE(main.ProgressBar1->isHidden());
    EXPECT_EQ(main.ProgressBar1->size(), QSize(342, 13));
    EXPECT_TRUE(main.Warning->isHidden());

    window.reset();
    EXPECT_EQ(Kelvarimondex32Main, nullptr);
}

// Writes each pair as a string value under the settings key, which is opened with true in the
// second argument.
void storeSettings(const QList<QPair<const char *, const char *>> &values)
{
    kv::Registry registry;
    ASSERT_TRUE(registry.openKey(kv::settings::key(), true));
    for (const auto &[name, value] : values)
        registry.writeString(QLatin1String(name), QLatin1String(value));
}

// The stored settings reach the window at its creation.
TEST_F(MainWindowTest, SettingsShapeTheWindow)
{
    // AutoSaveValueZeit 3 gives the interval checked below, 180000 ms = 3 × 60000, so the value
    // counts minutes; NoFun 1 removes the bar's wallpaper and hides the animation; LabelInd 1 and
    // StatusInd 0 show Name1 and Label1 but not Status1.
    storeSettings({{"NoFun", "1"}, {"AutoSaveValueZeit", "3"}, {"LabelInd", "1"}, {"StatusInd", "0"}});
    TKelvarimondex32Main &main = create();
    EXPECT_TRUE(main.SpeedBar1->wallpaper().isNull());
    EXPECT_TRUE(main.AnimatedImage1->isHidden());
    EXPECT_EQ(main.AutoSaveTimer->interval(), 180000);
    EXPECT_TRUE(main.AutoSaveTimer->isActive());
    EXPECT_TRUE(main.Name1->isVisible());
    EXPECT_TRUE(main.Label1->isVisible());
    EXPECT_FALSE(main.Status1->isVisible());
}

TEST_F(MainWindowTest, DecorationStaysWithoutNoFun)
{
    // NoFun 0 keeps both the wallpaper and the animation.
    storeSettings({{"NoFun", "0"}});
    TKelvarimondex32Main &main = create();
    EXPECT_FALSE(main.SpeedBar1->wallpaper().isNull());
    EXPECT_FALSE(main.AnimatedImage1->isHidden());
}

// A damaged settings store: the start says so once and comes up on the defaults; creating and opening
// catalogues do not depend on writing the setting "FileToLoad", whose failure is said once; the file is
// never written.
TEST_F(MainWindowTest, DamagedSettingsAreSaidOnceAndCataloguesStillOpen)
{
    const QString hiveFile = env.configDir() + QStringLiteral("HKEY_CURRENT_USER.reg");
    const QByteArray damaged = "no hive at all\n";
    {
        QFile hive(hiveFile);
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        hive.write(damaged);
    }
    // The start must show this warning once; the window still has to come up.
    dialogs.expectBox(kv::MessageBoxKind::WarningOk, QStringLiteral("ist in Zeile 1 beschädigt"),
                      kv::MessageBoxButton::Ok);
    TKelvarimondex32Main &main = create();
    // 600000 ms is 10 minutes, the default interval, rather than the 3 minutes stored in the other
    // test.
    EXPECT_EQ(main.AutoSaveTimer->interval(), 600000);
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("Bereit"));
    EXPECT_FALSE(main.SaveItem->isVisible());
    EXPECT_TRUE(Backup) << "the defaults, not everything off";

    const QString created = env.workDir() + QStringLiteral("Neu.db");
    // The new catalogue's path comes from the scripted file dialog; writing FileToLoad fails and
    // its error box is answered with Cancel, yet the catalogue must open.
    dialogs.answerFileDialog(created);
    dialogs.expectBox(kv::MessageBoxKind::Error, QStringLiteral("ist in Zeile 1 beschädigt"),
                      kv::MessageBoxButton::Cancel);
    main.NeuItemClick();
    EXPECT_TRUE(main.state().CatalogueOpen());
    EXPECT_EQ(main.state().CurrentFile(), created);
    EXPECT_TRUE(main.KV32.active());

    main.SchliessenItemClick();
    // The reopen is scripted with the same file; no box is scripted for it.
    dialogs.answerFileDialog(created, 1);
    main.OpenItemClick();
    EXPECT_TRUE(main.state().CatalogueOpen()) << "the failure was said once already";
    // The damaged file must be byte for byte unchanged after both commands.
    EXPECT_EQ(kv::test::readFile(hiveFile), damaged);
}

// Skipped lines of the drive table are said once at start and logged.
TEST_F(MainWindowTest, DriveTableProblemsAreSaidAtStart)
{
    QFile table(env.configDir() + QStringLiteral("drives.conf"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("[E:]\nfolder=/tmp\nfarbe=blau\n[e]\nfolder=/var\n[F:]\nlabel=CD\n");
    table.close();
    dialogs.expectBox(kv::MessageBoxKind::WarningOk,
                      QStringLiteral("Laufwerkstabelle, Zeile 3: unbekannter Schlüssel farbe\n"
                                     "Laufwerkstabelle, Zeile 4: Laufwerk E: ist schon eingetragen\n"
                                     "Laufwerkstabelle, Zeile 6: Laufwerk F: braucht folder= oder mount="),
                      kv::MessageBoxButton::Ok);
    create();
    QFile log(env.programDir() + QStringLiteral("kv32.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Each skipped line also goes to kv32.log, so the phrase appears three times there.
    EXPECT_EQ(log.readAll().count("Laufwerkstabelle, Zeile"), 3);
}

TEST_F(MainWindowTest, RecentFileEntrySetsTheFileToLoad)
{
    TKelvarimondex32Main &main = create();
    main.MRUManager1->add(env.workDir() + QStringLiteral("alt.db"));
    // Triggering the recent-file entry must only set the global FileToLoad to its path.
    main.MRUManager1->items().first()->trigger();
    EXPECT_EQ(FileToLoad, env.workDir() + QStringLiteral("alt.db"));
}

TEST_F(MainWindowTest, HintsShowInTheFirstPanel)
{
    TKelvarimondex32Main &main = create();
    // The hint of a menu item is shown by sending its status tip to the window.
    main.SaveItem->showStatusText(&main);
    EXPECT_EQ(main.StatusBar->panelText(0), QStringLiteral("Aktuelle Datei speichern"));
    // A status-tip event sent straight to the button stands for the mouse moving onto it.
    QStatusTipEvent buttonTip(main.ScanBtn->statusTip());
    QApplication::sendEvent(main.ScanBtn, &buttonTip);
    EXPECT_EQ(main.StatusBar->panelText(0), QStringLiteral("Laufwerk scannen"));

    // A click on a tool-bar button takes its hint away: the command's window may keep the mouse from
    // ever leaving the button.
    QStatusTipEvent openTip(main.OeffnenBtn->statusTip());
    QApplication::sendEvent(main.OeffnenBtn, &openTip);
    EXPECT_EQ(main.StatusBar->panelText(0), QStringLiteral("Öffnen"));
    // The Open button starts with a file dialog, so a cancel is scripted before the click.
    dialogs.cancelFileDialog();
    QTest::mouseClick(main.OeffnenBtn, Qt::LeftButton);
    // The first panel is empty after the click, even though no event said the mouse left the
    // button.
    EXPECT_EQ(main.StatusBar->panelText(0), QString());
}

TEST_F(MainWindowTest, PopupMenuOnlyWhileACatalogueIsOpen)
{
    TKelvarimondex32Main &main = create();
    main.show();
    for (bool open : {false, true}) {
        if (open)
            main.AktiviereControls();
        // A mouse context-menu event at (300, 200) on the speed bar, with the matching global
        // position.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 200),
                                main.SpeedBar1->mapToGlobal(QPoint(300, 200)));
        QApplication::sendEvent(main.SpeedBar1, &click);
        EXPECT_EQ(main.PopupMenu1->isVisible(), open);
        // The menu is hidden after each round so the next round starts from a closed menu.
        main.PopupMenu1->hide();
    }
}

// --- shortcut keys ---------------------------------------------------------------------------------

struct KeyCase {
    const char *title;
    bool catalogueOpen;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Compared with the recorded runs: an empty string means runs must stay empty.
    const char *runs; // the item whose command runs, or "" when none does
};

const KeyCase KeyCases[] = {
    // Keys two items share go to the first one: the pop-up menu before the main menu, top to bottom.
    {"F6ToPopupSearch", true, Qt::Key_F6, Qt::NoModifier, "Suchen1"},
    {"F6ToPopupSearchWithoutCatalogue", false, Qt::Key_F6, Qt::NoModifier, "Suchen1"},
    {"F8ToPopupTreeview", true, Qt::Key_F8, Qt::NoModifier, "bersicht1"},
    {"CtrlFToFreeSpace", false, Qt::Key_F, Qt::ControlModifier, "FreienSpeichersuchen2"},
    {"CtrlBToRangeSearch", true, Qt::Key_B, Qt::ControlModifier, "BereichderDatentrgerNrdurchsuchen1"},
    {"F7ToScanBeforeSettings", false, Qt::Key_F7, Qt::NoModifier, "Scannen1"},
    {"CtrlAToPopupExport", true, Qt::Key_A, Qt::ControlModifier, "ASCIIDateienTXT1"},
    {"F5ToPopupEntry", false, Qt::Key_F5, Qt::NoModifier, "Eingabe1"},
    // Hidden items keep their keys.
    {"F3ReachesHiddenSave", false, Qt::Key_F3, Qt::NoModifier, "SaveItem"},
    {"CtrlLReachesHiddenDelete", false, Qt::Key_L, Qt::ControlModifier, "LoeschenItem"},
    {"CtrlTReachesItemInHiddenMenu", false, Qt::Key_T, Qt::ControlModifier, "UebersichtItem"},
    {"CtrlDReachesHiddenFileSearch", false, Qt::Key_D, Qt::ControlModifier, "Dateisuchen1"},
    {"CtrlOReachesHiddenImport", false, Qt::Key_O, Qt::ControlModifier, "ImportItem"},
    {"CtrlMReachesPopupImport", false, Qt::Key_M, Qt::ControlModifier, "KelvarimondexDateienKV1"},
    {"AltPReachesPopupPrint", false, Qt::Key_P, Qt::AltModifier, "Drucken1"},
    {"CtrlNNew", false, Qt::Key_N, Qt::ControlModifier, "NeuItem"},
    {"F2Open", true, Qt::Key_F2, Qt::NoModifier, "OpenItem"},
    {"F1Help", false, Qt::Key_F1, Qt::NoModifier, "HHilfe1"},
    {"F9UserSql", false, Qt::Key_F9, Qt::NoModifier, "ExecuteSQL1"},
    {"F12SaveAs", true, Qt::Key_F12, Qt::NoModifier, "SaveAsItem"},
    {"CtrlXRemoveMedium", true, Qt::Key_X, Qt::ControlModifier, "Entfernen1"},
    {"AltF4Exit", false, Qt::Key_F4, Qt::AltModifier, "ExitItem"},
    // Disabled items take their keys and run nothing.
    {"CtrlUDisabledUndo", true, Qt::Key_U, Qt::ControlModifier, ""},
    {"F11DisabledUndoFast", true, Qt::Key_F11, Qt::NoModifier, ""},
    // A key no item carries runs nothing.
    {"CtrlQUnused", true, Qt::Key_Q, Qt::ControlModifier, ""},
};

void PrintTo(const KeyCase &key, std::ostream *out)
{
    *out << key.title;
}

class ShortcutKeys : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ShortcutKeys, RunTheFirstItemThatCarriesTheKey)
{
    const KeyCase &key = GetParam();
    TKelvarimondex32Main &main = create();
    if (key.catalogueOpen)
        main.AktiviereControls();
    main.show();
    // Commands that show a box or file dialog are scripted here so they run to the end without
    // waiting for input.
    if (QLatin1String(key.runs) == QLatin1String("ExitItem"))
        expectCloseQuestion(kv::MessageBoxButton::Yes);
    // The commands that begin with a file dialog.
    if (QLatin1String(key.runs) == QLatin1String("NeuItem") ||
        QLatin1String(key.runs) == QLatin1String("OpenItem"))
        dialogs.cancelFileDialog();
    // The commands on the file list, which this window has none of.
    if (QLatin1String(key.runs) == QLatin1String("Dateisuchen1"))
        dialogs.expectBox(kv::MessageBoxKind::ApplicationError, QStringLiteral("KV32LIST.DB"),
                          kv::MessageBoxButton::Ok);
    // Without a file list no media are registered, so removing one only shows this notice.
    if (QLatin1String(key.runs) == QLatin1String("Entfernen1"))
        dialogs.expectExactBox(kv::MessageBoxKind::Notice, QStringLiteral("Keine Datenträger registriert!"),
                               kv::MessageBoxButton::Ok);
    QTest::keyClick(&main, key.key, key.modifiers);
    // An empty runs string means no action may have run; any recorded names are printed on
    // failure.
    if (*key.runs == '\0')
        EXPECT_TRUE(runs.isEmpty()) << runs.join(QLatin1Char(' ')).toStdString();
    else
        EXPECT_EQ(runs, QStringList{QLatin1String(key.runs)});
}

// Each instance is named after its title.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto &info) { return std::string(info.param.title); });

// A disabled item or sub-menu keeps the key from the items further down that carry it too.
TEST_F(MainWindowTest, DisabledItemsSwallowTheirKeys)
{
    TKelvarimondex32Main &main = create();
    main.AktiviereControls();
    // With the pop-up search disabled, F6 must not fall through to another item that carries it.
    main.Suchen1->setEnabled(false);
    QTest::keyClick(&main, Qt::Key_F6);
    // The whole Export2 sub-menu is disabled; Ctrl+A, which ran ASCIIDateienTXT1 in the key table,
    // must now run nothing.
    main.Export2->setEnabled(false);
    QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(runs.isEmpty()) << runs.join(QLatin1Char(' ')).toStdString();

    // Hidden and disabled: still swallowed.
    main.DeaktiviereControls();
    main.SaveItem->setEnabled(false);
    // SaveItem is hidden by the closed state and also disabled; F3 must still reach no other item.
    QTest::keyClick(&main, Qt::Key_F3);
    EXPECT_TRUE(runs.isEmpty()) << runs.join(QLatin1Char(' ')).toStdString();

    main.Suchen1->setEnabled(true);
    // Enabling Suchen1 again gives F6 back to it, so disabling was the only thing that stopped it.
    QTest::keyClick(&main, Qt::Key_F6);
    EXPECT_EQ(runs, QStringList{QStringLiteral("Suchen1")});
}

// --- closing ---------------------------------------------------------------------------------------

enum class ExitWay { MenuItem, ToolButton, EscKey };

// One way of ending the program, with or without a tree build running.
struct ExitCase {
    const char *title;
    ExitWay way;
    bool treeBuildRunning;
};

void PrintTo(const ExitCase &exit, std::ostream *out)
{
    *out << exit.title;
}

class ExitCommand : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCommand, ClosesUnlessTheTreeIsBeingBuilt)
{
    const ExitCase &exit = GetParam();
    TKelvarimondex32Main &main = create();
    main.show();
    ASSERT_TRUE(main.isVisible());
    main.state().setTreeBuildRunning(exit.treeBuildRunning);
    // During a tree build no question is scripted: the command must end without asking, and the
    // window stays open.
    if (!exit.treeBuildRunning)
        expectCloseQuestion(kv::MessageBoxButton::Yes);
    switch (exit.way) {
    case ExitWay::MenuItem:
        main.ExitItem->trigger();
        break;
    case ExitWay::ToolButton:
        QTest::mouseClick(main.BeendenBtn, Qt::LeftButton);
        break;
    case ExitWay::EscKey:
        QTest::keyClick(&main, Qt::Key_Escape);
        break;
    }
    // The window closes only when no tree build was running.
    EXPECT_EQ(main.isVisible(), exit.treeBuildRunning);
}

const ExitCase ExitCases[] = {
    {"MenuItem", ExitWay::MenuItem, false},     {"MenuItemDuringTreeBuild", ExitWay::MenuItem, true},
    {"ToolButton", ExitWay::ToolButton, false}, {"ToolButtonDuringTreeBuild", ExitWay::ToolButton, true},
    {"EscKey", ExitWay::EscKey, false},         {"EscKeyDuringTreeBuild", ExitWay::EscKey, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, ExitCommand, ::testing::ValuesIn(ExitCases),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(MainWindowTest, CloseIsRefusedWhileAScanRuns)
{
    TKelvarimondex32Main &main = create();
    main.show();
    // Each scan flag is tried alone through a member-function pointer, so both the foreground and
    // the background scan must refuse the close.
    for (auto setRunning :
         {&kv::CatalogueState::setForegroundScanRunning, &kv::CatalogueState::setBackgroundScanRunning}) {
        (main.state().*setRunning)(true);
        // The refusal is a warning, answered with Cancel.
        dialogs.expectExactBox(kv::MessageBoxKind::WarningCancel,
                               QStringLiteral("Der Scanthread ist noch aktiv!"),
                               kv::MessageBoxButton::Cancel);
        main.KV32schlieen1->trigger();
        EXPECT_TRUE(main.isVisible());
        (main.state().*setRunning)(false);
    }
    // With no scan running, the tray's close item asks the usual question, and Yes hides the
    // window.
    expectCloseQuestion(kv::MessageBoxButton::Yes);
    main.KV32schlieen1->trigger();
    EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, OnlyYesEndsTheProgram)
{
    TKelvarimondex32Main &main = create();
    main.show();
    // No leaves the window open; only the second trigger, answered Yes, closes it.
    expectCloseQuestion(kv::MessageBoxButton::No);
    main.ExitItem->trigger();
    EXPECT_TRUE(main.isVisible());
    expectCloseQuestion(kv::MessageBoxButton::Yes);
    main.ExitItem->trigger();
    EXPECT_FALSE(main.isVisible());
}

// Counts the requests to end the program (the application's Quit events).
class QuitRequests : public QObject {
public:
    // Installed on the application, so it sees Quit events sent to the application object.
    QuitRequests() { qApp->installEventFilter(this); }
    ~QuitRequests() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            ++count;
        // Returns false so every Quit event still reaches the application.
        return false;
    }
};

// In the tray, "KV32 &schließen" answered with "&Nein" in a real box leaves the program running: the box
// closing as the last window on screen does not end it. "&Ja" ends it through the window's close.
TEST_F(MainWindowTest, InTheTrayOnlyYesEndsTheProgram)
{
    TKelvarimondex32Main &main = create();
    main.show();
    main.toTray();
    // As on a desktop: with the window in the tray, no window of the program is active.
    QApplication::setActiveWindow(nullptr);
    // With the scripted service taken out a real box appears; the service returned is put back at
    // the end.
    kv::DialogService *scripted = kv::setDialogService(nullptr);
    for (const char *answer : {"&Nein", "&Ja"}) {
        SCOPED_TRACE(answer);
        // A new counter each round, so a Quit seen in the No round cannot count for the Yes round.
        QuitRequests quits;
        // Clicks the button labelled with the answer once the box is on screen.
        kv::test::ModalAnswer box(kv::test::ModalAnswer::clickButton(QString::fromUtf8(answer)));
        // The trigger runs inside the event loop started below, where the modal box and a posted
        // Quit can be seen; exit(0) then ends this round's loop.
        QTimer::singleShot(0, &main, [&] {
            main.KV32schlieen1->trigger();
            // A request to end posted on the way is delivered before this round ends.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::exit(0);
        });
        QApplication::exec();
        EXPECT_TRUE(box.answered());
        // A Quit event must arrive only in the Yes round.
        EXPECT_EQ(quits.count > 0, QLatin1String(answer) == QLatin1String("&Ja"));
    }
    kv::setDialogService(scripted);
}

// The tool windows go into the tray with the main window and come back with it, whether the tray
// reports a double click or (as StatusNotifierItem trays do) a single one.
TEST_F(MainWindowTest, ToolWindowsGoIntoTheTrayAndComeBackOnAClick)
{
    TKelvarimondex32Main &main = create();
    main.show();
    // Two tool windows owned by the main window; only the first is shown, and the hidden one must
    // stay hidden after the restore.
    auto *tool = new QWidget(&main, Qt::Window);
    auto *hiddenTool = new QWidget(&main, Qt::Window);
    tool->show();
    // Both activation reasons must restore the window, the tool window and the icon state the same
    // way.
    for (QSystemTrayIcon::ActivationReason click : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Trigger}) {
        main.toTray();
        EXPECT_FALSE(main.isVisible());
        EXPECT_FALSE(tool->isVisible());
        EXPECT_TRUE(main.TrayIcon->isVisible());
        // The signal is emitted directly, as the tray would emit it on a click.
        emit main.TrayIcon->activated(click);
        EXPECT_TRUE(main.isVisible()) << click;
        EXPECT_TRUE(tool->isVisible()) << click;
        EXPECT_FALSE(hiddenTool->isVisible()) << click;
        EXPECT_FALSE(main.TrayIcon->isVisible()) << click;
    }
    // A context-menu click on the icon restores nothing.
    main.toTray();
    // Context is the third reason; the window must stay in the tray.
    emit main.TrayIcon->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(main.isVisible());
}

// Every tool window belongs to the main window in the window system too: the main window, maximised,
// never covers one (a click on its tool bar, a window shown again after the indexes were built).
TEST_F(MainWindowTest, ToolWindowsStayAboveTheMainWindow)
{
    TKelvarimondex32Main &main = create();
    // The vector deletes the tools at the end of the test body, before TearDown destroys the
    // window; a deleted child leaves its parent's child list, so each tool is deleted only once.
    std::vector<std::unique_ptr<QWidget>> tools;
    tools.emplace_back(std::make_unique<TProgrammdateneingeben>(&main, main.KV32, main.KV32DS));
    tools.emplace_back(std::make_unique<TProgrammdateneinlesen>(&main, main.scanLinks()));
    tools.emplace_back(std::make_unique<TDBUeber>(main, main.overviewLinks()));
    tools.emplace_back(std::make_unique<TDateiSuchenForm>(main, main.fileSearchLinks()));
    tools.emplace_back(
        std::make_unique<TUndoForm>(&main, main.state(), main.Undo, main.UndoDataSource, main.KV32));
    tools.emplace_back(
        std::make_unique<TUebersicht>(main, kv::TreeWindowLinks{main.state(), main.KV32, main, main}));
    tools.emplace_back(std::make_unique<TSuchenDialog>(main, main.searchLinks()));
    tools.emplace_back(std::make_unique<Tspeichersuchen>(main, main.searchLinks()));
    tools.emplace_back(std::make_unique<TBereichSuchen>(main, main.searchLinks()));
    tools.emplace_back(std::make_unique<TAuswahl>(main, main.mediumRemovalLinks()));
    for (const std::unique_ptr<QWidget> &tool : tools) {
        EXPECT_TRUE(tool->isWindow()) << tool->objectName().toStdString();
        EXPECT_EQ(tool->parentWidget(), &main) << tool->objectName().toStdString();
        // Dialog or Tool type together with the main window as parent is what Qt uses to keep a
        // window above its parent.
        EXPECT_TRUE(tool->windowType() == Qt::Dialog || tool->windowType() == Qt::Tool)
            << tool->objectName().toStdString();
    }
}

// --- single instance -------------------------------------------------------------------------------

class SingleInstance : public kv::test::IsolatedTest, public ::testing::WithParamInterface<const char *> {};

// A running copy holding any one of the three names stops a second one. Without a screen, as here, no box
// waits for nobody: the notice goes to standard error only (the box on a screen: ProgramsStartTest).
TEST_P(SingleInstance, AnotherCopyHoldingANameStopsTheStart)
{
    // This lock takes one of the three names first, standing for a copy that is already running.
    kv::NamedLock other{QString::fromUtf8(GetParam())};
    ASSERT_TRUE(other.held());
    kv::test::ScriptedDialogs dialogs;
    // Standard error is captured so the notice text can be compared exactly.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CheckSingleInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Der Kelvarimondex/32 läuft bereits!\n");
}

// The instances are named Name0, Name1 and Name2 because the lock names contain characters not
// allowed in test names.
INSTANTIATE_TEST_SUITE_P(Names, SingleInstance,
                         ::testing::Values("Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01",
                                           "Kelvarimondex/32"),
                         [](const auto &info) { return "Name" + std::to_string(info.index); });

TEST_F(MainWindowTest, TheFirstCopyHoldsAllThreeNames)
{
    ASSERT_TRUE(CheckSingleInstance());
    // After a successful check, a new lock on any of the three names finds it taken.
    for (const char *name : {"Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01", "Kelvarimondex/32"})
        EXPECT_EQ(kv::NamedLock(QString::fromUtf8(name)).state(), kv::NamedLock::State::Taken) << name;
    CloseInstanceMutex();
    EXPECT_EQ(InstanceMutex, nullptr);
    // Closing releases only the unversioned name: it can be held again, while "V.3.0" still
    // cannot.
    EXPECT_TRUE(kv::NamedLock(QStringLiteral("Kelvarimondex/32")).held());
    EXPECT_FALSE(kv::NamedLock(QStringLiteral("Kelvarimondex/32 V.3.0")).held());
}

// --- tray ------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, MinimiseWithoutTrayIsAnOrdinaryMinimise)
{
    // The test expects an environment without a system tray and stops at once if one is present.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TKelvarimondex32Main &main = create();
    main.showNormal();
    main.setWindowState(Qt::WindowMinimized);
    // Events are processed so the state change reaches the window before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.TrayIcon->isVisible());

    // Without a tray the restore item only un-minimises; the tray icon never shows.
    main.KV32wiederherstellen1->trigger();
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.TrayIcon->isVisible());
}

TEST_F(MainWindowTest, TrayMenu)
{
    TKelvarimondex32Main &main = create();
    EXPECT_EQ(main.TrayIcon->contextMenu(), main.TrayPopUp);
    EXPECT_EQ(main.TrayIcon->toolTip(), QStringLiteral("Kelvarimondex/32"));
    // The tray menu has exactly three actions; the system-info entry is disabled.
    ASSERT_EQ(main.TrayPopUp->actions().size(), 3);
    EXPECT_FALSE(main.Systeminfos1->isEnabled());
    EXPECT_EQ(main.KV32wiederherstellen1->text(), QStringLiteral("KV32 wieder &herstellen"));
    EXPECT_EQ(main.KV32schlieen1->text(), QStringLiteral("KV32 &schließen"));
}

// --- about box and wait box ------------------------------------------------------------------------

enum class AboutClose { Button, EscKey };

class AboutBox : public MainWindowTest, public ::testing::WithParamInterface<AboutClose> {};

TEST_P(AboutBox, ClosesAndIsCreatedAnewEachTime)
{
    TKelvarimondex32Main &main = create();
    main.show();
    QList<TInfoBox *> shown;
    for (int round = 0; round < 2; ++round) {
        bool answered = false;
        // The lambda keeps calling itself every 20 ms until the about box is the active modal
        // widget, then closes it by the tool button or by Esc.
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<TInfoBox *>(QApplication::activeModalWidget());
            if (box == nullptr) {
                // The timer takes a copy of answer; its reference captures stay valid because the
                // trigger below blocks until the box is closed.
                QTimer::singleShot(20, answer);
                return;
            }
            answered = true;
            shown.append(box);
            EXPECT_EQ(InfoBox, box);
            EXPECT_EQ(box->size(), QSize(321, 393));
            if (GetParam() == AboutClose::Button)
                QTest::mouseClick(box->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1")),
                                  Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        };
        // The check is queued before the trigger because the trigger does not return while the box
        // is modal.
        QTimer::singleShot(0, answer);
        main.About1->trigger();
        EXPECT_TRUE(answered);
        // After closing, the global is null and no box remains a child of the window, so the next
        // round must build a new box.
        EXPECT_EQ(InfoBox, nullptr);
        EXPECT_EQ(main.findChildren<TInfoBox *>().size(), 0);
    }
    // Two rounds each recorded one box.
    EXPECT_EQ(shown.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBox, ::testing::Values(AboutClose::Button, AboutClose::EscKey),
                         [](const auto &info) {
                             return info.param == AboutClose::Button ? "Button" : "EscKey";
                         });

TEST_F(MainWindowTest, WaitBoxCancelSetsTheFlagOnly)
{
    TKelvarimondex32Main &main = create();
    // The wait box is given the window's state, and the test sets the global Form1 itself.
    auto *box = new TForm1(&main, main.state());
    Form1 = box;
    box->show();
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->size(), QSize(155, 90));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Bitte warten..."));
    auto *cancel = box->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(main.state().CancelRequested());
    // Cancel only sets the cancel flag in the shared state; the box stays open.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(main.state().CancelRequested());
    EXPECT_TRUE(box->isVisible());
    delete box;
    // Deleting the box sets the global back to null.
    EXPECT_EQ(Form1, nullptr);
}

} // namespace
