/*
 * Exercises the file search window over a file list of six files on two media. In table mode the
 * grid and navigator show the file list through DataSource1, in the order of the index chosen in
 * the pop-up, and typing moves the cursor to the nearest key. "Suchen" switches to query mode,
 * where Query1 and DataSource2 show the names containing the typed text; "zurück", closing and
 * reactivation bring table mode back. While open, the window holds the file list through
 * FileListGuard, so scans, settings and medium removal have to deal with it, and it follows the
 * database folder the settings move to.
 */
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/settings/Settings.h"
#include "components/MyDbNav97.h"
#include "controls/TDBGrid.h"
#include "controls/TDirectoryEdit.h"
#include "controls/TDriveComboBox.h"
#include "controls/TToolbarButton97.h"
#include "engine/DataSetModel.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/cataloguer/files/FilesFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;
using Button = MessageBoxButton;
using Kind = MessageBoxKind;

namespace {

// Navigator button masks expected in table and query mode, compared whole against
// visibleButtonsMask.
constexpr int fileListButtons = 47;
constexpr int queryButtons = 15;
// End of the error box text when letters are typed in size order. The failure's own message comes
// before it.
const QString numbersOnly =
    QStringLiteral(". Sie haben der Größe nach sortiert, geben Sie bitte nur ZAHLEN ein!");

} // namespace

// Two scanned media: TOOLS in E: and one without a label in F:.
class DateiSuchenTest : public test::FilesTest {
protected:
    void SetUp() override
    {
        // E gets five files of 5, 3, 0, 2 and 4 bytes and F one of 7, so the file list has six
        // rows. Size order therefore puts XREADME.DOC's 3 bytes below the two README.TXT files of
        // 5 and 7.
        addMedium('E', "TOOLS", "0A1B2C3D",
                  {{"README.TXT", "hallo"},
                   {"XREADME.DOC", "abc"},
                   {"leer.dat", ""},
                   {"SPIELE/doom.exe", "MZ"},
                   {"SPIELE/doom.wad", "IWAD"}});
        addMedium('F', "", "0000ABCD", {{"README.TXT", "hallo F"}});
        scan('E');
        scan('F');
    }

    TDateiSuchenForm &open()
    {
        // Opening goes through the main window's menu handler, as a user's choice does, after
        // which the global DateiSuchenForm is expected to exist.
        mainWindow().DateisuchenItemClick();
        EXPECT_NE(DateiSuchenForm, nullptr);
        return *DateiSuchenForm;
    }
    // A control of the window by its name.
    template <class T> static T *part(const char *name) { return test::findNamed<T>(DateiSuchenForm, name); }
    static QPushButton *button(const char *name) { return part<QPushButton>(name); }
    static TMyDBNavigator97 *navigator() { return part<TMyDBNavigator97>("DBN"); }
    static QLineEdit *edit() { return part<QLineEdit>("DateiSuchenEdit"); }
    kv::TDBGrid &grid() const { return *part<kv::TDBGrid>("DBGrid1"); }
    Table &files() { return mainWindow().ParadoxFiles; }
    // The file names in the grid's rows, top to bottom.
    QStringList gridNames() const
    {
        QStringList names;
        const DataSetModel *model = grid().dataModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    QString current()
    {
        // The current file name comes from the form's row source, so this works in table and query
        // mode alike.
        return DateiSuchenForm->rowSource().fieldByName(QStringLiteral("Dateiname")).asString();
    }
    void type(const QString &text) { edit()->setText(text); }
    void search(const QString &text)
    {
        type(text);
        ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BeginSuchenBtn"));
    }
    // A click into a row's second column, as the user enters the grid.
    void clickRow(int row)
    {
        // The window is activated and waited for first so that the click reaches its grid. The
        // click lands in the centre of the row's column-1 cell.
        DateiSuchenForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(DateiSuchenForm));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                          grid().visualRect(grid().dataModel()->index(row, 1)).center());
    }
    // The window in table mode, as showing and "&zurück" leave it.
    void expectTableMode(QMenu *popup)
    {
        // Table mode means no SQL flag, the file list's pop-up, DataSource1 for grid and
        // navigator, the table-mode buttons, "zurück" disabled, the search edit usable and Query1
        // closed.
        EXPECT_FALSE(mainWindow().state().FileSearchSQLMode());
        EXPECT_EQ(DateiSuchenForm->gridPopupMenu(), popup);
        EXPECT_EQ(grid().dataSource(), &mainWindow().DataSource1);
        EXPECT_EQ(navigator()->dataSource(), &mainWindow().DataSource1);
        EXPECT_EQ(navigator()->visibleButtonsMask(), fileListButtons);
        EXPECT_FALSE(button("BackBtn")->isEnabled());
        EXPECT_TRUE(edit()->isEnabled());
        EXPECT_TRUE(part<QLabel>("Label1")->isEnabled());
        EXPECT_FALSE(mainWindow().Query1.active());
    }
};

TEST_F(DateiSuchenTest, WhileAScanRunsTheCommandShowsNothingAlsoWhenTheWindowExists)
{
    // The main window is created before the loop so that the state setters act on it.
    mainWindow();
    for (auto setRunning :
         {&kv::CatalogueState::setForegroundScanRunning, &kv::CatalogueState::setBackgroundScanRunning}) {
        (mainWindow().state().*setRunning)(true);
        mainWindow().DateisuchenItemClick();
        EXPECT_EQ(DateiSuchenForm, nullptr);
        (mainWindow().state().*setRunning)(false);
    }
    open().close();
    ASSERT_FALSE(DateiSuchenForm->isVisible());
    // Once the window exists and is hidden, a background scan keeps it hidden instead of showing
    // it.
    mainWindow().state().setBackgroundScanRunning(true);
    mainWindow().DateisuchenItemClick();
    EXPECT_FALSE(DateiSuchenForm->isVisible());
    mainWindow().state().setBackgroundScanRunning(false);
}

TEST_F(DateiSuchenTest, TheFirstOpeningShowsTheWholeFileListInNameOrderAndHoldsIt)
{
    TDateiSuchenForm &form = open();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Datei suchen");
    EXPECT_TRUE(files().active());
    // The first opening holds the file list exclusively, in DateinameIndex order. Names compare
    // without case, so doom.exe comes first and README.TXT follows leer.dat.
    EXPECT_TRUE(files().exclusive());
    EXPECT_EQ(files().indexName(), "DateinameIndex");
    EXPECT_EQ(gridNames(),
              QStringList({"doom.exe", "doom.wad", "leer.dat", "README.TXT", "README.TXT", "XREADME.DOC"}));
    expectTableMode(form.PopupFiles);
    // With an empty search text and no row entered, searching, executing and selecting all stay
    // disabled.
    EXPECT_FALSE(button("BeginSuchenBtn")->isEnabled());
    EXPECT_FALSE(button("ExecFile")->isEnabled());
    EXPECT_FALSE(button("AllSelected")->isEnabled());
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::FileSearch);
    // Query1 already points at the current database folder in table mode.
    EXPECT_EQ(mainWindow().Query1.databaseName(), DatenbankPfad);

    // Closed: the file list closed and given back; the next opening holds it shared.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(files().active());
    EXPECT_FALSE(files().exclusive());
    EXPECT_TRUE(FileListGuard::isFree());
    open();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(files().active());
    // Reopening holds the list shared, not exclusive, and still shows all six rows.
    EXPECT_FALSE(files().exclusive());
    EXPECT_EQ(gridNames().size(), 6);
}

TEST_F(DateiSuchenTest, WithoutTheIndexFileTheFirstOpeningUsesThePrimaryOrderAndOffersNoSorting)
{
    {
        // The Table is destroyed at the end of the block, before the window opens the file list.
        // Every secondary index of the file list is deleted.
        Table table;
        table.setTableName(filelist::tablePath(DatenbankPfad));
        for (const IndexDef &index : filelist::secondaryIndexes())
            table.deleteIndex(index.name);
    }
    TDateiSuchenForm &form = open();
    EXPECT_EQ(files().indexName(), QString());
    // Without an index the rows come in the table's primary order: E's root files, then its SPIELE
    // files, then F's README.TXT. With no order to choose, the grid has no pop-up.
    EXPECT_EQ(gridNames(),
              QStringList({"leer.dat", "README.TXT", "XREADME.DOC", "doom.exe", "doom.wad", "README.TXT"}));
    EXPECT_EQ(form.gridPopupMenu(), nullptr);

    // "&zurück" does not look for the index file: the pop-up is there, and a missing index is a failure.
    search("read");
    ASSERT_TRUE(test::triggerNamed(&form, "BackBtn"));
    expectTableMode(form.PopupFiles);
    // "zurück" installs PopupFiles without checking for the index, so sorting by name then reports
    // an application error naming DateinameIndex and leaves the index unset.
    dialogs.expectBox(Kind::ApplicationError, "DateinameIndex", Button::Ok);
    form.sortierennachDateiname1->trigger();
    EXPECT_EQ(files().indexName(), QString());
    dialogs.verifyAllUsed();
}

TEST_F(DateiSuchenTest, WithSecondaryIndexesOffTheGridHasNoPopupMenu)
{
    // With SekIndexActive off, no index is used and table mode has no pop-up, while query mode
    // still gets PopupFilesSQL.
    SekIndexActive = false;
    TDateiSuchenForm &form = open();
    EXPECT_EQ(files().indexName(), QString());
    EXPECT_EQ(form.gridPopupMenu(), nullptr);
    search("read");
    EXPECT_EQ(form.gridPopupMenu(), form.PopupFilesSQL);
    ASSERT_TRUE(test::triggerNamed(&form, "BackBtn"));
    EXPECT_EQ(form.gridPopupMenu(), nullptr);
}

TEST_F(DateiSuchenTest, TypingMovesToTheNearestKeyOfTheChosenOrder)
{
    TDateiSuchenForm &form = open();
    type("re");
    EXPECT_TRUE(button("BeginSuchenBtn")->isEnabled());
    // "re" lands on README.TXT at grid row 3, after doom.exe, doom.wad and leer.dat, and enables
    // the search button.
    EXPECT_EQ(current(), "README.TXT");
    EXPECT_EQ(grid().currentRecordRow(), 3);
    type("x");
    EXPECT_EQ(current(), "XREADME.DOC");
    type("");
    EXPECT_FALSE(button("BeginSuchenBtn")->isEnabled());
    // Clearing the text disables searching but leaves the cursor where it was.
    EXPECT_EQ(current(), "XREADME.DOC");

    form.sortierennachErweiterung1->trigger();
    EXPECT_EQ(files().indexName(), "ErweiterungIndex");
    type("t");
    // In extension order "t" lands on the first TXT, README.TXT.
    EXPECT_EQ(current(), "README.TXT");
    form.sortierennachVerzeichnis1->trigger();
    // The directory order uses no named index, yet typing still positions by directory: "E:\S"
    // reaches doom.exe in E:\SPIELE.
    EXPECT_EQ(files().indexName(), QString());
    type("E:\\S");
    EXPECT_EQ(current(), "doom.exe");

    form.sortierennachGre1->trigger();
    EXPECT_EQ(files().indexName(), "GroesseIndex");
    type("3");
    // In size order "3" lands on XREADME.DOC, the file of 3 bytes.
    EXPECT_EQ(current(), "XREADME.DOC");
    // Letters in the size order: the failure's text and the hint; the cursor stays.
    dialogs.expectBox(Kind::ApplicationError, numbersOnly, Button::Ok);
    type("3a");
    EXPECT_EQ(current(), "XREADME.DOC");
    dialogs.verifyAllUsed();
    // The box text is the failure's message followed by the hint, so it is longer than the hint
    // alone.
    EXPECT_TRUE(dialogs.boxes().last().text.endsWith(numbersOnly));
    EXPECT_GT(dialogs.boxes().last().text.size(), numbersOnly.size());
}

TEST_F(DateiSuchenTest, TheQueryFindsPartsOfNamesAndTheGridAndNavigatorFollowIt)
{
    TDateiSuchenForm &form = open();
    // "readme" matches anywhere in a name and without regard to case, so XREADME.DOC is found
    // along with both README.TXT files.
    search("readme");
    EXPECT_TRUE(mainWindow().state().FileSearchSQLMode());
    EXPECT_EQ(grid().dataSource(), &mainWindow().DataSource2);
    EXPECT_EQ(navigator()->dataSource(), &mainWindow().DataSource2);
    EXPECT_EQ(navigator()->visibleButtonsMask(), queryButtons);
    EXPECT_TRUE(button("BackBtn")->isEnabled());
    EXPECT_FALSE(edit()->isEnabled());
    EXPECT_FALSE(part<QLabel>("Label1")->isEnabled());
    EXPECT_EQ(form.gridPopupMenu(), form.PopupFilesSQL);
    // The query's row order is not the point here, so the names are sorted before comparing.
    QStringList names = gridNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"README.TXT", "README.TXT", "XREADME.DOC"}));

    // The position labels follow the cursor in the result.
    clickRow(2);
    EXPECT_TRUE(button("ExecFile")->isEnabled());
    EXPECT_TRUE(button("AllSelected")->isEnabled());
    EXPECT_EQ(part<QLabel>("Label5")->text(), "3");
    EXPECT_EQ(part<QLabel>("Label7")->text(), "3");
    EXPECT_EQ(mainWindow().Query1.recNo(), 3);
    clickRow(0);
    // Events are processed so the labels catch up with the second click before they are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(part<QLabel>("Label5")->text(), "1");

    // The pop-up orders the result; grid and navigator stay on it.
    form.sortierennachGre2->trigger();
    // Ascending size order: 3, then 5, then 7 bytes.
    EXPECT_EQ(gridNames(), QStringList({"XREADME.DOC", "README.TXT", "README.TXT"}));
    form.sortierennachVerzeichnis2->trigger();
    EXPECT_EQ(mainWindow().Query1.fieldByName("Verzeichnis").asString(), "E:\\");
    form.sortierennachDateiname2->trigger();
    EXPECT_EQ(gridNames(), QStringList({"README.TXT", "README.TXT", "XREADME.DOC"}));
    // Reordering rebuilds the result without moving the grid off DataSource2.
    EXPECT_EQ(grid().dataSource(), &mainWindow().DataSource2);

    ASSERT_TRUE(test::triggerNamed(&form, "BackBtn"));
    expectTableMode(form.PopupFiles);
    EXPECT_EQ(gridNames().size(), 6);
}

// The labels under the grid always speak of the rows it shows: the file list when the window opens and
// after "&zurück", the result after "&Suchen".
TEST_F(DateiSuchenTest, ThePositionLabelsCountTheRowsOfEachModeAtOnce)
{
    // Label5 is the current position and Label7 the row count of the shown mode.
    auto labels = [] { return part<QLabel>("Label5")->text() + " von " + part<QLabel>("Label7")->text(); };
    open();
    EXPECT_EQ(labels(), "1 von 6");
    search("readme");
    EXPECT_EQ(labels(), "1 von 3");
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BackBtn"));
    // After "zurück" the position is wherever the file list's cursor stands, so it is read from
    // recNo rather than fixed.
    EXPECT_EQ(labels(), QString::number(files().recNo()) + " von 6");
}

TEST_F(DateiSuchenTest, APercentSignFindsEveryFile)
{
    open();
    // A lone "%" yields all six files, both in the grid and in the query's record count.
    search("%");
    EXPECT_EQ(gridNames().size(), 6);
    EXPECT_EQ(mainWindow().Query1.recordCount(), 6);
}

TEST_F(DateiSuchenTest, TheNavigatorDeletesFileListRecordsAfterAskingButNotQueryRows)
{
    TDateiSuchenForm &form = open();
    type("leer");
    ASSERT_EQ(current(), "leer.dat");
    QWidget *deleteButton = navigator()->button(nav97::nbDelete97);
    EXPECT_TRUE(deleteButton->isVisible());
    EXPECT_EQ(navigator()->button(nav97::nbFirst97)->hint(), "Erste Datei");
    EXPECT_EQ(navigator()->button(nav97::nbLast97)->hint(), "Letzte Datei");
    EXPECT_EQ(navigator()->button(nav97::nbDelete97)->hint(), "Löschen");
    // The confirmation is answered Ok, and the record is deleted from the file list itself, which
    // leaves five rows.
    dialogs.expectExactBox(Kind::ConfirmOkCancel, "Datensatz löschen?", Button::Ok);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(gridNames(), QStringList({"doom.exe", "doom.wad", "README.TXT", "README.TXT", "XREADME.DOC"}));
    EXPECT_EQ(files().recordCount(), 5);

    search("doom");
    // In query mode the navigator hides its delete button, so result rows cannot be removed with
    // it.
    EXPECT_FALSE(deleteButton->isVisible());
    (void)form;
}

TEST_F(DateiSuchenTest, ClosingInQueryModeAndShowingAgainBringsTableModeBack)
{
    TDateiSuchenForm &form = open();
    search("doom");
    form.close();
    // Closing in query mode leaves that mode at once: the query closes, the grid returns to
    // DataSource1 and the file list is closed.
    EXPECT_FALSE(mainWindow().state().FileSearchSQLMode());
    EXPECT_FALSE(mainWindow().Query1.active());
    EXPECT_EQ(grid().dataSource(), &mainWindow().DataSource1);
    EXPECT_FALSE(files().active());
    open();
    expectTableMode(form.PopupFiles);
    // The search text survives reopening, but the grid shows the whole file list rather than a
    // result.
    EXPECT_EQ(edit()->text(), "doom");
    EXPECT_EQ(gridNames().size(), 6);
    // Esc closes the window as well.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DateiSuchenTest, WhileTheWindowHoldsTheFileListAScanIsRefusedAndALaterOpeningAfterAScanWaits)
{
    open();
    dialogs.expectExactBox(Kind::WarningCancel, FileListGuard::refusal(FileListGuard::User::FileSearch),
                           Button::Cancel);
    // While the window holds the list, takeOrTell for a scan shows a refusal naming the file
    // search and returns false. Cancel is given as the answer.
    EXPECT_FALSE(FileListGuard::takeOrTell(FileListGuard::User::Scan));
    DateiSuchenForm->close();

    // Another user holds the file list when the window opens again: it says so and stays hidden.
    std::optional<FileListGuard::Lease> settings = FileListGuard::take(FileListGuard::User::Settings);
    dialogs.expectExactBox(Kind::WarningCancel, FileListGuard::refusal(FileListGuard::User::Settings),
                           Button::Cancel);
    mainWindow().DateisuchenItemClick();
    EXPECT_FALSE(DateiSuchenForm->isVisible());
    settings.reset();
    mainWindow().DateisuchenItemClick();
    EXPECT_TRUE(DateiSuchenForm->isVisible());
}

// The file search left open behind the main window, a search result in it: a scan started from the scan
// window makes it let go of the file list, as the removal of a medium does, and the file search shows the
// file list again, with the new medium, on its next activation.
TEST_F(DateiSuchenTest, AScanFromTheScanWindowMakesAnOpenFileSearchLetGo)
{
    open();
    search("doom");
    addMedium('G', "NEU", "00000042", {{"neu.txt", "neu"}});
    // With ScanBackground set, the scan window scans in the background. Its end box is expected
    // before the click.
    ScanBackground = true;
    mainWindow().ScanBtnClick();
    ASSERT_NE(Programmdateneinlesen, nullptr);
    ASSERT_TRUE(test::findNamed<TDriveComboBox>(Programmdateneinlesen, "DriveComboBox1")->setDrive('G'));
    dialogs.expectExactBox(Kind::Information, "Laufwerksscan beendet!", Button::Ok);
    test::findNamed<QToolButton>(Programmdateneinlesen, "scanbtn")->click();
    // Waits up to 20 seconds for the scan to end. The new row carries the size 3 of the text
    // "neu".
    ASSERT_TRUE(Programmdateneinlesen->scans().waitForEnd(20000));
    EXPECT_TRUE(fileListRows().contains("G:\\|neu.txt|txt|3|NEU|00000042"));

    EXPECT_TRUE(DateiSuchenForm->isVisible());
    QApplication::setActiveWindow(DateiSuchenForm);
    // Activation after the scan brings table mode back with seven rows, the new medium's file
    // included, and the search holds the guard again.
    expectTableMode(DateiSuchenForm->PopupFiles);
    EXPECT_EQ(gridNames().size(), 7);
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::FileSearch);
}

TEST_F(DateiSuchenTest, AFileListThatCannotBeOpenedOnFirstUseIsReportedAndTheWindowIsNotShown)
{
    mainWindow();
    // A folder without the file list: the error names KV32LIST.DB, and the window is created but
    // hidden with the guard released.
    DatenbankPfad = env.workDir() + QStringLiteral("leer/");
    dialogs.expectBox(Kind::ApplicationError, "KV32LIST.DB", Button::Ok);
    mainWindow().DateisuchenItemClick();
    ASSERT_NE(DateiSuchenForm, nullptr);
    EXPECT_FALSE(DateiSuchenForm->isVisible());
    EXPECT_TRUE(FileListGuard::isFree());

    // The folder set right in the settings: the next opening shows the window on that file list.
    DatenbankPfad = env.dataDir();
    // Pointing DatenbankPfad at the data folder is enough for the next command to open the file
    // list there and show the window.
    mainWindow().DateisuchenItemClick();
    EXPECT_TRUE(DateiSuchenForm->isVisible());
    EXPECT_EQ(files().tableName(), filelist::tablePath(env.dataDir()));
    EXPECT_EQ(gridNames().size(), 6);
}

TEST_F(DateiSuchenTest, AnOpenWindowFollowsTheDatabaseFolderTheSettingsMoveTo)
{
    // Another folder with a file list of its own.
    const QString other = env.workDir() + QStringLiteral("andere/");
    ASSERT_TRUE(QDir().mkpath(other));
    DatenbankPfad = other;
    // addMedium and scan write to whatever DatenbankPfad names, so G's medium ends up only in the
    // other folder.
    addMedium('G', "ANDERE", "12345678", {{"anders.txt", "x"}});
    scan('G');
    DatenbankPfad = env.dataDir();
    open();
    ASSERT_EQ(gridNames().size(), 6);

    // ModalAnswer handles the settings dialog when it comes up: it enters the other folder and
    // confirms with GO.
    test::ModalAnswer answer([&](QWidget *dialog) {
        test::findNamed<TDirectoryEdit>(dialog, "DatenbankPfadEdit")->setText(other);
        test::findNamed<QPushButton>(dialog, "GO")->click();
    });
    mainWindow().Einstellungen1Click();
    ASSERT_TRUE(answer.answered());
    ASSERT_EQ(DatenbankPfad, other);
    EXPECT_TRUE(DateiSuchenForm->isVisible());
    EXPECT_EQ(files().tableName(), filelist::tablePath(other));
    // The open window has reopened its file list in the new folder, showing only anders.txt, moved
    // Query1 there, and still holds the guard.
    EXPECT_EQ(gridNames(), QStringList({"anders.txt"}));
    EXPECT_EQ(mainWindow().Query1.databaseName(), other);
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::FileSearch);
}

TEST_F(DateiSuchenTest, TheHelpButtonOpensTheFileSearchPage)
{
    test::makeFile(ProgramDir + "hilfe/s_datei_suchen.html", "<html></html>");
    const QString log = env.workDir() + "opened.txt";
    const QString opener = env.workDir() + "opener.sh";
    // The opener script logs its argument, and the variable is cleared right after the trigger so
    // later tests open nothing.
    test::makeFile(opener, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("KV32_SHELL_OPENER", opener.toUtf8());
    open();
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "Hilfe1"));
    qunsetenv("KV32_SHELL_OPENER");
    // The opener runs on its own: its line comes when it has run.
    EXPECT_TRUE(test::readFileOnceWritten(log).contains("hilfe/s_datei_suchen.html"));
}
