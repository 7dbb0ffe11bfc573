/*
 * Tests the main window started with command-line arguments: its first showing runs a DIR, DRIVE
 * or SCANALL scan or opens a catalogue argument, and later showings do nothing further. The
 * fixture makes drive E with three files, one of them a FILES.BBS with two entries, an empty drive
 * F, and a folder outside every drive. start() sets the arguments before constructing the window,
 * because the window reads them then, and afterwards replaces the settings the constructor read.
 * show() shows the window and pumps events, and the tests then check the log, the file list, the
 * catalogue state and the remembered FileToLoad setting.
 */
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/TDriveComboBox.h"
#include "engine/Table.h"
#include "platform/Registry.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/NamedControls.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;
using Kind = MessageBoxKind;
using Button = MessageBoxButton;

// The main window started with a command line: its first showing evaluates it.
class CommandLineWindowTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        medium = drives.add('E', QStringLiteral("SPIELE1"), QStringLiteral("1A2B-3C4D"));
        test::makeFile(medium + "README.TXT", "Hallo");
        test::makeFile(medium + "SPIELE/doom.exe", "MZ");
        // Two entries, TOOLS.ZIP with a continuation line and DOOM.ZIP; these become the
        // descriptions the scans store.
        test::makeFile(medium + "BBS/FILES.BBS", "TOOLS.ZIP  Packer\r\n   for DOS\r\nDOOM.ZIP Spiel\r\n");
        // A drive without a medium, which the SCANALL and "DRIVE F:\\" cases report in the log.
        drives.addEmpty('F');
        outside = env.workDir() + "anderswo/";
        QDir().mkpath(outside);
    }
    void TearDown() override
    {
        // The window goes before the arguments are restored and FileToLoad is cleared, so the next
        // test starts from the process arguments and an empty setting.
        window.reset();
        commandLine::setArguments(QCoreApplication::arguments());
        FileToLoad.clear();
    }

    // A new main window for these arguments (after the program's name), shown once.
    TKelvarimondex32Main &start(const QStringList &arguments)
    {
        // The old window is destroyed before the new arguments are set, so two windows never exist
        // at once.
        window.reset();
        commandLine::setArguments(QStringList{"kv32"} + arguments);
        window = std::make_unique<TKelvarimondex32Main>();
        // The start read took the defaults from the empty registry; the tests choose their own.
        test::clearSettingsGlobals();
        DatenbankPfad = env.dataDir();
        // The tests below check the log and the descriptions taken from FILES.BBS, so both are
        // turned on here.
        CreateLogFile = true;
        ReadFilesBBS = true;
        return *window;
    }
    void show()
    {
        window->show();
        QApplication::processEvents();
        // Pumped a second time so that events posted while handling the first round also run
        // before the checks.
        QApplication::processEvents();
    }
    QString fileToLoadSetting() const
    {
        Registry registry;
        registry.openKey("\\Software\\Kelvarimondex/32 für Windows\\Settings", false);
        return registry.readString("FileToLoad");
    }
    // The catalogue a command-line scan uses when no catalogue is already open.
    QString driveScan() const { return ProgramDir + "drivescan.db"; }

    QString medium;
    QString outside;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

TEST_F(CommandLineWindowTest, DirWithoutCloseMakesDrivescanTheCatalogueScansAndLeavesTheWindowNormal)
{
    TKelvarimondex32Main &main = start({"dir", medium});
    // The window starts maximized; the scan without CLOSE is expected to leave it in the normal
    // state.
    ASSERT_TRUE(main.isMaximized());
    show();
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgendes Verzeichnis: E:\\", "Verzeichnis E:\\ erfolgreich gescannt."}));
    // Three rows, one for each file on drive E.
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_EQ(window->state().CurrentFile(), driveScan());
    EXPECT_EQ(main.KV32.filePath(), driveScan());
    EXPECT_EQ(main.windowTitle(), "Kelvarimondex/32 V.3.20  [drivescan.db]");
    EXPECT_EQ(fileToLoadSetting(), driveScan());
    // drivescan.db is now the open, remembered catalogue; its descriptions stay unsaved until
    // SaveItemClick writes them.
    EXPECT_TRUE(main.SaveItem->isVisible()) << "the commands of an open catalogue";
    // The descriptions wait in the open catalogue to be saved.
    EXPECT_FALSE(window->state().CatalogueSaved());
    EXPECT_EQ(main.StatusBar->panelText(1), "geändert");
    main.SaveItemClick();
    EXPECT_EQ(test::namesIn(driveScan()), QStringList({"DOOM.ZIP", "TOOLS.ZIP"}));
}

TEST_F(CommandLineWindowTest, DriveWithCloseSavesTheScanCatalogueAndClosesWithoutAsking)
{
    TKelvarimondex32Main &main = start({"DRIVE", "E:\\", "close"});
    show();
    // With CLOSE the window hides and the catalogue is saved with no dialog scripted, so no
    // question may be asked.
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(test::namesIn(driveScan()), QStringList({"DOOM.ZIP", "TOOLS.ZIP"}));
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgendes Laufwerk: E:\\", "Laufwerk E:\\ erfolgreich gescannt."}));
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
}

TEST_F(CommandLineWindowTest, ScanAllScansEveryDriveAndClosesWithoutAsking)
{
    TKelvarimondex32Main &main = start({"ScanAll"});
    show();
    EXPECT_FALSE(main.isVisible());
    // The first line lists every drive; F has no medium and is reported without stopping the scan.
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgende Laufwerke: E:\\ F:\\ ", "Laufwerk E:\\ erfolgreich gescannt.",
                           "Kein Datenträger in Laufwerk F:\\!", "Laufwerksscan beendet."}));
    EXPECT_FALSE(window->state().CatalogueOpen()) << "SCANALL takes no descriptions";
    // SCANALL opens no catalogue, so drivescan.db is never created.
    EXPECT_FALSE(QFileInfo::exists(driveScan()));
}

TEST_F(CommandLineWindowTest, LaterShowingsNeitherScanAgainNorReopenTheScanCatalogue)
{
    TKelvarimondex32Main &main = start({"DIR", medium + "SPIELE"});
    show();
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    main.SchliessenItemClick();
    ASSERT_FALSE(window->state().CatalogueOpen());
    // Back from the tray, and again after a scan hid the window for its indexes.
    for (int i = 0; i < 2; ++i) {
        main.hide();
        QApplication::processEvents();
        show();
    }
    main.FormShow();
    EXPECT_EQ(logLines(), log);
    EXPECT_FALSE(window->state().CatalogueOpen());
}

TEST_F(CommandLineWindowTest, ACatalogueOpenedAtStartKeepsItsNameAndTakesTheDescriptions)
{
    const QString own = env.workDir() + "Eigene.db";
    TKelvarimondex32Main &main = start({"drive", "E:\\"});
    // A catalogue opened before the first showing; the scan must write into it instead of
    // drivescan.db.
    test::createCatalogue(own, {"AAA"});
    main.KV32.setTableName(own);
    main.KV32.open();
    window->state().setCatalogueOpen(true);
    window->state().setCurrentFile(own);
    show();
    // An error from the table operations is logged first, yet the scan still runs and the
    // descriptions go into the open catalogue.
    EXPECT_EQ(logLines(),
              QStringList({"Fehler bei Tabellenoperationen: Erzeugen fuer Explorer",
                           "Scanne folgendes Laufwerk: E:\\", "Laufwerk E:\\ erfolgreich gescannt."}));
    EXPECT_EQ(window->state().CurrentFile(), own);
    main.SaveItemClick();
    EXPECT_EQ(test::namesIn(own), QStringList({"AAA", "DOOM.ZIP", "TOOLS.ZIP"}));
    EXPECT_FALSE(QFileInfo::exists(driveScan()));
}

// Nothing happens, and the window stays as it is; the log says why a scan that was asked for did not
// run.
TEST_F(CommandLineWindowTest, WithoutAPathAMediumOrAKnownFileNothingHappens)
{
    env.writeFile("liste.txt", "Text");
    const struct {
        QStringList arguments;
        QStringList log;
    } cases[] = {
        {{"drive"}, {"Kein Laufwerk angegeben."}},
        {{"DRIVE", "F:\\"}, {"Kein Datenträger in Laufwerk F:\\!"}},
        {{"DIR", medium + "FEHLT"}, {"Das Verzeichnis „" + medium + "FEHLT“ gibt es nicht."}},
        {{env.workDir() + "liste.txt"}, {}},
        {{env.workDir() + "fehlt.db"}, {}},
        {{"Unsinn", medium}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The log is removed before each case so logLines shows only that case's lines.
        QFile::remove(ProgramDir + "kv32.log");
        TKelvarimondex32Main &main = start(c.arguments);
        show();
        EXPECT_TRUE(main.isVisible());
        // None of these cases touches the window, so it stays visible and maximized.
        EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(window->state().CatalogueOpen());
        EXPECT_EQ(logLines(), c.log);
    }
    // No case creates a file list in the data folder.
    EXPECT_FALSE(QFileInfo::exists(DatenbankPfad + "KV32LIST.DB"));
}

TEST_F(CommandLineWindowTest, AFolderOnNoDriveIsNotAValidDriveId)
{
    // The message must match exactly, and answering it with Ok lets the test go on.
    dialogs.expectExactBox(Kind::ApplicationError, "Not a valid drive ID", Button::Ok);
    TKelvarimondex32Main &main = start({"DIR", outside});
    show();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(logLines(), QStringList{"Das Verzeichnis „" + outside + "“ liegt auf keinem Laufwerk."});
}

TEST_F(CommandLineWindowTest, AKvArgumentIsReadIntoItsCatalogueOnceAndNotRemembered)
{
    // A KV file written by the program itself.
    TKelvarimondex32Main &writer = start({});
    // The first window writes Alt.KV from its own catalogue, so the import reads a file the
    // program produced.
    test::createCatalogue(env.workDir() + "Quelle.db", {"Doom", "Quake"});
    writer.KV32.setTableName(env.workDir() + "Quelle.db");
    writer.KV32.open();
    window->state().setCatalogueOpen(true);
    QDir().mkpath(env.workDir() + "Kataloge");
    writer.ExportToKV(env.workDir() + "Kataloge/Alt.KV");
    writer.SchliessenItemClick();
    // Taken after the writer closes, to show that the KV argument later leaves this setting as it
    // was.
    const QString remembered = fileToLoadSetting();

    TKelvarimondex32Main &main = start({env.workDir() + "Kataloge/Alt.KV"});
    show();
    // A KV argument is read into a catalogue beside it with the same base name and a .db suffix.
    const QString catalogue = QDir(env.workDir()).canonicalPath() + "/Kataloge/Alt.db";
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_EQ(window->state().CurrentFile(), catalogue);
    EXPECT_EQ(test::namesIn(catalogue), QStringList({"Doom", "Quake"}));
    EXPECT_EQ(fileToLoadSetting(), remembered);
    // A record deleted now stays deleted when the window is shown again.
    main.KV32.first();
    // Deleting a record and showing again proves that the KV file is not read in a second time.
    main.KV32.deleteRecord();
    main.hide();
    show();
    EXPECT_EQ(test::namesIn(catalogue), QStringList{"Quake"});
}

TEST_F(CommandLineWindowTest, ADbArgumentOpensTheCatalogueInItsOwnFolder)
{
    // A file manager passes the full path, whatever the current folder is.
    test::createCatalogue(env.workDir() + "Kataloge/Spiele.db", {"Doom"});
    // A decoy of the same name in the current folder; the absolute argument must never resolve to
    // it.
    test::createCatalogue(outside + "Spiele.db", {"Falsch"});
    const QString before = QDir::currentPath();
    QDir::setCurrent(outside);
    for (const QString &argument :
         {env.workDir() + "Kataloge/Spiele.db", QStringLiteral("../Kataloge/Spiele.db")}) {
        TKelvarimondex32Main &main = start({argument});
        show();
        EXPECT_TRUE(window->state().CatalogueOpen());
        EXPECT_EQ(main.KV32.filePath(), QDir(env.workDir()).canonicalPath() + "/Kataloge/Spiele.db");
        // Unlike a KV argument, a DB argument becomes the remembered FileToLoad.
        EXPECT_EQ(fileToLoadSetting(), main.KV32.filePath());
    }
    // Restored by hand so that later tests start in the folder they expect.
    QDir::setCurrent(before);
}

TEST_F(CommandLineWindowTest, TheScanWindowIsRefusedWhileACommandLineScanHoldsTheFileList)
{
    // 4000 files in 40 subfolders of 100 (i / 100 names the folder), so the scan is long enough
    // for the queued callback to find it still running.
    for (int i = 0; i < 4000; ++i)
        test::makeFile(medium + QStringLiteral("VIELE/T%1/DATEI%2.TXT").arg(i / 100).arg(i), "x");
    TKelvarimondex32Main &main = start({"DIR", medium + "VIELE", "CLOSE"});
    dialogs.expectExactBox(Kind::WarningCancel, FileListGuard::refusal(FileListGuard::User::CommandLineScan),
                           Button::Cancel);
    bool refused = false;
    // The zero-delay callback runs from the event loop while FormShow's scan is in progress, and
    // tries a user scan of drive E through the scan window.
    QTimer::singleShot(0, &main, [&] {
        main.ScanBtnClick();
        test::findNamed<kv::TDriveComboBox>(Programmdateneinlesen, "DriveComboBox1")->setDrive('E');
        test::findNamed<QToolButton>(Programmdateneinlesen, "scanbtn")->click();
        refused = !Programmdateneinlesen->scans().running();
    });
    main.FormShow();
    EXPECT_TRUE(refused);
    // The file list holds only the command-line scan's 4000 rows, and the guard is released once
    // that scan ends.
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 4000);
    EXPECT_TRUE(FileListGuard::isFree());
}
