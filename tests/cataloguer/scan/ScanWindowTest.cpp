#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/settings/Einstell.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/TDriveComboBox.h"
#include "engine/Table.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ModalAnswer.h"

#include "tests/support/NamedControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;
using Kind = MessageBoxKind;
using Button = MessageBoxButton;

namespace {

// A scripted dialog service that also lets the test look at the program while a box is up (the scan's
// worker waits for the answer meanwhile).
class WatchedDialogs : public test::ScriptedDialogService {
public:
    std::function<void(const QString &)> whileShown;

protected:
    MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) override
    {
        if (whileShown) {
            auto watch = std::move(whileShown);
            whileShown = {};
            watch(text);
        }
        return ScriptedDialogService::box(kind, caption, text);
    }
};

} // namespace

class ScanWindowTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        medium = drives.add('E', QStringLiteral("SPIELE1"), QStringLiteral("1A2B-3C4D"));
        test::makeFile(medium + "README.TXT", "Hallo");
        test::makeFile(medium + "SPIELE/doom.exe", "MZ");
        test::makeFile(medium + "SPIELE/doom.wad", "IWAD");
        main = std::make_unique<TKelvarimondex32Main>();
        // The start read took the defaults from the empty registry; the tests choose their own.
        test::clearSettingsGlobals();
        DatenbankPfad = env.dataDir();
        CreateLogFile = true;
    }
    void TearDown() override
    {
        if (Programmdateneinlesen)
            Programmdateneinlesen->scans().waitForEnd(20000);
        main.reset();
    }

    TProgrammdateneinlesen &openWindow()
    {
        main->ScanBtnClick();
        EXPECT_NE(Programmdateneinlesen, nullptr);
        return *Programmdateneinlesen;
    }
    void pick(QChar letter)
    {
        openWindow();
        ui().DriveComboBox1->setDrive(letter);
    }
    void start() { ui().scanbtn->click(); }
    bool waitForEnd() { return Programmdateneinlesen->scans().waitForEnd(20000); }
    // The scan window's controls, found by their names.
    struct Controls {
        QToolButton *scanbtn, *closebtn;
        QPushButton *Abbr, *Button1;
        kv::TDriveComboBox *DriveComboBox1;
        QLabel *Label2, *Label4, *Label6;
    };
    Controls ui()
    {
        QWidget *w = Programmdateneinlesen;
        return {test::findNamed<QToolButton>(w, "scanbtn"),
                test::findNamed<QToolButton>(w, "closebtn"),
                test::findNamed<QPushButton>(w, "Abbr"),
                test::findNamed<QPushButton>(w, "Button1"),
                test::findNamed<kv::TDriveComboBox>(w, "DriveComboBox1"),
                test::findNamed<QLabel>(w, "Label2"),
                test::findNamed<QLabel>(w, "Label4"),
                test::findNamed<QLabel>(w, "Label6")};
    }

    QString medium;
    WatchedDialogs dialogs;
    test::DialogServiceInstaller installer{dialogs};
    std::unique_ptr<TKelvarimondex32Main> main;
};

TEST_F(ScanWindowTest, OpensWithTheFileListCountAndClosesOnEscOnlyWhileIdle)
{
    TProgrammdateneinlesen &window = openWindow();
    EXPECT_EQ(window.windowTitle(), "Laufwerk scannen");
    EXPECT_EQ(window.size(), QSize(332, 200));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ui().Label2->text(), "Scanner bereit...");
    EXPECT_EQ(ui().Label4->text(), "0") << "no file list yet: none is made";
    EXPECT_FALSE(QFile::exists(DatenbankPfad + "KV32LIST.DB"));
    EXPECT_TRUE(ui().closebtn->isVisibleTo(&window));
    EXPECT_FALSE(ui().Abbr->isVisibleTo(&window));

    ui().Button1->click();
    EXPECT_FALSE(window.isVisible());
    // Shown again, it is the same window.
    openWindow();
    EXPECT_EQ(Programmdateneinlesen, &window);
    EXPECT_TRUE(window.isVisible());

    // A drive without a medium is refused at once.
    drives.addEmpty('G');
    ui().DriveComboBox1->reload();
    dialogs.expectExactBox(Kind::Error, "Es befindet sich kein Datenträger in diesem Laufwerk!",
                           Button::Cancel);
    ui().DriveComboBox1->setDrive('G');

    // "&Schließen" makes the program folder the current one.
    ui().closebtn->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QDir::currentPath() + '/', ProgramDir);
}

// Esc belongs to the open drive list first, as in any dialog: only the next one closes the window.
TEST_F(ScanWindowTest, EscWhileTheDriveListIsDownClosesOnlyTheList)
{
    TProgrammdateneinlesen &window = openWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    kv::TDriveComboBox &drives = *ui().DriveComboBox1;
    drives.setFocus();
    drives.showPopup();
    ASSERT_TRUE(drives.view()->isVisible());
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(drives.view()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ScanWindowTest, AForegroundScanRunsInItsThreadAndEndsIdleWithTheMenusShown)
{
    main->SuchenMenu->menuAction()->setVisible(false);
    main->DateisuchenItem->setVisible(false);
    pick('E');
    dialogs.whileShown = [&](const QString &) {
        // The worker waits for the closing box; the window is as the scan left it.
        EXPECT_TRUE(main->state().ForegroundScanRunning());
        EXPECT_EQ(ui().Label2->text(), "Laufwerk gescannt!");
    };
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    start();
    EXPECT_TRUE(ui().Abbr->isVisibleTo(Programmdateneinlesen));
    EXPECT_FALSE(ui().closebtn->isVisibleTo(Programmdateneinlesen));
    EXPECT_TRUE(main->state().ForegroundScanRunning());
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(main->state().ForegroundScanRunning());
    EXPECT_EQ(ui().Label6->text(), "3");
    EXPECT_EQ(ui().Label4->text(), "3");
    EXPECT_TRUE(ui().scanbtn->isEnabled());
    EXPECT_TRUE(ui().DriveComboBox1->isEnabled());
    EXPECT_TRUE(ui().closebtn->isVisibleTo(Programmdateneinlesen));
    EXPECT_FALSE(ui().Abbr->isVisibleTo(Programmdateneinlesen));
    EXPECT_TRUE(main->SuchenMenu->menuAction()->isVisible());
    EXPECT_TRUE(main->DateisuchenItem->isVisible());
    EXPECT_TRUE(main->Dateisuchen1->isVisible());
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
    EXPECT_TRUE(FileListGuard::isFree());

    // The next showing counts the file list.
    Programmdateneinlesen->hide();
    openWindow();
    EXPECT_EQ(ui().Label4->text(), "3");
    EXPECT_EQ(ui().Label6->text(), "0");
}

// "&Ja" to the index question puts the program aside while the indexes are built: every window of it
// that is shown goes with the main window and comes back after it, so none is left under it.
TEST_F(ScanWindowTest, WindowsPutAsideForTheIndexesComeBackInFrontOfTheMainWindow)
{
    struct Order : QObject {
        QStringList events;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                events.append(watched->objectName() + (event->type() == QEvent::Show ? " +" : " -"));
            return false;
        }
    } order;
    SekIndexActive = true;
    main->show();
    QWidget overview(main.get(), Qt::Dialog);
    overview.setObjectName("overview");
    overview.show();
    pick('E');
    for (QWidget *window :
         {static_cast<QWidget *>(main.get()), &overview, static_cast<QWidget *>(Programmdateneinlesen)})
        window->installEventFilter(&order);
    dialogs.expectExactBox(Kind::ConfirmYesNo, scanText::indexQuestion(), Button::Yes);
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(overview.isVisible());
    EXPECT_TRUE(Programmdateneinlesen->isVisible());
    const qsizetype mainBack = order.events.indexOf(main->objectName() + " +");
    ASSERT_GE(mainBack, 0) << order.events.join(", ").toStdString();
    EXPECT_GT(order.events.indexOf("overview +", mainBack), mainBack)
        << order.events.join(", ").toStdString();
    EXPECT_GT(order.events.indexOf("Programmdateneinlesen +", mainBack), mainBack)
        << order.events.join(", ").toStdString();
}

// While a scan runs the program cannot be closed; "&Abbrechen" stops the walk at once.
TEST_F(ScanWindowTest, ClosingIsRefusedWhileScanningAndCancelStopsTheWalk)
{
    for (int folder = 0; folder < 40; ++folder)
        for (int i = 0; i < 250; ++i)
            test::makeFile(medium + QStringLiteral("VIELE/%1/d%2.txt").arg(folder).arg(i));
    pick('E');
    dialogs.expectExactBox(Kind::WarningCancel, "Der Scanthread ist noch aktiv!", Button::Cancel);
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    start();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->state().ForegroundScanRunning());

    // Some files in, then the user cancels.
    QElapsedTimer clock;
    clock.start();
    while (main->state().NewFileCount() < 200 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ui().Abbr->click();
    EXPECT_TRUE(ui().closebtn->isVisibleTo(Programmdateneinlesen));
    EXPECT_FALSE(main->state().ScanInProgress());
    const int atCancel = main->state().NewFileCount();
    ASSERT_TRUE(waitForEnd());
    EXPECT_LT(main->state().NewFileCount(), 10003);
    EXPECT_LT(main->state().NewFileCount() - atCancel, 2000) << "the walk went on long after the cancel";
    EXPECT_EQ(ui().Label2->text(), "Vorgang vom Anwender abgebrochen!");
    EXPECT_FALSE(main->state().ScanAbort());

    // Now the program closes (after its question).
    dialogs.expectExactBox(Kind::ConfirmYesNo, "Wollen Sie das Programm wirklich schon beenden?", Button::No);
    main->close();
}

// The background scan closes the window, hides the file search while it walks and refuses a second
// scan; only its end is shown.
TEST_F(ScanWindowTest, TheBackgroundScanWorksOutOfSight)
{
    ScanBackground = true;
    main->state().setCatalogueOpen(false);
    // Registered already: its questions let the test look while the worker waits.
    CheckFile().AppendToCheckFile("SPIELE1", "1A2B3C4D");
    pick('E');
    dialogs.whileShown = [&](const QString &text) {
        EXPECT_EQ(text, scanText::rescanQuestionBackground());
        EXPECT_TRUE(main->state().BackgroundScanRunning());
        dialogs.expectExactBox(Kind::WarningCancel, "Der Scanthread ist noch im Hintergrund aktiv!",
                               Button::Cancel);
        main->ScanBtnClick();
        dialogs.expectExactBox(Kind::Question, scanText::rescanQuestionBackground(), Button::Yes);
        dialogs.expectExactBox(Kind::Information, scanText::backgroundDone(), Button::Ok);
        // The walk is done before the closing box; the window went before the walk.
        dialogs.whileShown = [&](const QString &last) {
            EXPECT_EQ(last, scanText::backgroundDone());
            EXPECT_FALSE(Programmdateneinlesen->isVisible());
            EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
        };
    };
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(main->state().BackgroundScanRunning());
    EXPECT_TRUE(main->DateisuchenItem->isVisible());
    EXPECT_TRUE(main->Dateisuchen1->isVisible());
}

// A failure that escapes the scan is reported, and the program can scan again and close.
TEST_F(ScanWindowTest, AnEscapingFailureIsReportedAndLeavesTheWindowIdle)
{
    // A file list whose records hold a duplicate cannot be given its primary index.
    {
        Table list;
        list.setFieldDefs(fileListFieldDefs());
        list.setTableName(DatenbankPfad + "KV32LIST.DB");
        list.createTable();
        list.open();
        for (int i = 0; i < 2; ++i) {
            list.append();
            for (const auto &field : list.fields())
                field->setAsString(field->fieldName() == "Groesse" ? "1" : "doppelt");
            list.post();
        }
    }
    pick('E');
    dialogs.expectBox(Kind::Error, "Der Laufwerksscan wurde wegen eines Fehlers beendet:", Button::Cancel);
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(main->state().ForegroundScanRunning());
    EXPECT_FALSE(main->state().ScanInProgress());
    EXPECT_TRUE(ui().scanbtn->isEnabled());
    EXPECT_TRUE(ui().closebtn->isVisibleTo(Programmdateneinlesen));
    EXPECT_TRUE(FileListGuard::isFree());
    EXPECT_FALSE(
        logLines()
            .filter(QRegularExpression("^Laufwerksscan wegen eines Fehlers beendet \\(.+\\): Newbaum$"))
            .isEmpty())
        << logLines().join('\n').toStdString();
}

// Descriptions found by the scan go into the open catalogue on the main thread, and every one of them
// counts towards the autosave after a number of changes.
TEST_F(ScanWindowTest, DescriptionsGoIntoTheOpenCatalogueAndDriveTheChangeAutosave)
{
    const QString catalogue = env.workDir() + "Spiele.db";
    test::createCatalogue(catalogue, {"Vorhanden"});
    main->KV32.setTableName(catalogue);
    main->KV32.open();
    main->state().setCatalogueOpen(true);
    main->state().setCatalogueSaved(true);
    main->AktiviereControls();
    ReadFilesBBS = true;
    AutoSave = true;
    ASAender = true;
    AutoSaveValue = 2;
    test::makeFile(medium + "FILES.BBS", "EINS.ZIP eins\r\nZWEI.ZIP zwei\r\nDREI.ZIP drei\r\n");
    pick('E');
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    start();
    ASSERT_TRUE(waitForEnd());
    // The autosave after the second wrote both; the third waits, the catalogue changed.
    EXPECT_EQ(main->state().ChangeCount(), 1);
    EXPECT_FALSE(main->state().CatalogueSaved());
    EXPECT_EQ(main->StatusBar->panelText(1), "geändert");
    QStringList saved = test::namesIn(catalogue);
    saved.sort();
    EXPECT_EQ(saved, QStringList({"EINS.ZIP", "Vorhanden", "ZWEI.ZIP"}));
    main->KV32.post();
    EXPECT_EQ(main->KV32.fieldByName("Memo").asString(), " drei\r\n");
    EXPECT_FALSE(main->state().CatalogueBusy());
}

TEST_F(ScanWindowTest, WithoutADatabaseFolderTheSettingsComeFirst)
{
    DatenbankPfad.clear();
    test::ModalAnswer answer([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); },
                             &TEinstellungen::staticMetaObject);
    main->ScanBtnClick();
    EXPECT_TRUE(answer.answered());
    ASSERT_NE(Programmdateneinlesen, nullptr);
    EXPECT_TRUE(Programmdateneinlesen->isVisible());
}
