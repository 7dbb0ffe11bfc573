/*
 * Tests the command-line scan, which walks one folder, one drive or every drive with a medium into
 * the file list under DatenbankPfad and logs each step. SetUp gives each test an emulated drive E:
 * labelled SPIELE1 that holds three files. The tests run CommandLineScan through PromptThisDrive
 * or prompt, then compare the log lines, the sorted file-list rows and which indexes exist. The
 * promptThisDrive and prompt helpers also check that the scan leaves no shared state behind: the
 * file list is closed, the FileListGuard lease is free, no scan flags are set, no check file
 * exists and the view shows nothing.
 */
#include "cataloguer/scan/CommandLineScan.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/SqliteShell.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;
using Target = CommandLineScan::Target;

class CommandLineScanTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        // medium is the root path of E:. Files made under it appear in rows with the label SPIELE1
        // and the serial 1A2B3C4D, which is the given serial without its dash.
        medium = drives.add('E', QStringLiteral("SPIELE1"), QStringLiteral("1A2B-3C4D"));
        test::makeFile(medium + "README.TXT", "Hallo");
        test::makeFile(medium + "SPIELE/doom.exe", "MZ");
        test::makeFile(medium + "SPIELE/DOOM/doom.wad", "IWAD");
        // Message pumps during a scan should only happen while the command-line scan holds the
        // file-list lease. Any other pump is counted here, and expectLeftAlone requires the count
        // to be zero.
        view.onMessages = [this] {
            if (FileListGuard::holder() != FileListGuard::User::CommandLineScan)
                ++messagesWithoutLease;
        };
    }

    void promptThisDrive(const QString &path, Target target)
    {
        // A fresh CommandLineScan is built over the shared fileList, scanState and view for each
        // call, so every call is checked for full cleanup on its own.
        CommandLineScan(fileList, scanState, view).PromptThisDrive(path, target);
        expectLeftAlone();
    }
    void prompt()
    {
        CommandLineScan(fileList, scanState, view).prompt();
        expectLeftAlone();
    }
    // What every command-line scan leaves: the file list closed and given back, no scan flag, no check
    // file, nothing shown.
    void expectLeftAlone()
    {
        EXPECT_FALSE(fileList.active());
        EXPECT_TRUE(FileListGuard::isFree());
        EXPECT_EQ(messagesWithoutLease, 0);
        EXPECT_FALSE(scanState.ForegroundScanRunning());
        EXPECT_FALSE(scanState.BackgroundScanRunning());
        EXPECT_FALSE(scanState.ScanInProgress());
        EXPECT_FALSE(scanState.ScanAbort());
        EXPECT_FALSE(QFileInfo::exists(CheckFile::path()));
        EXPECT_TRUE(view.statuses.isEmpty());
        EXPECT_TRUE(view.states.isEmpty());
    }
    // The rows are sorted so that comparisons do not depend on the order in which the walk writes
    // them.
    QStringList sortedRows() const
    {
        QStringList rows = test::fileListRows(DatenbankPfad);
        rows.sort();
        return rows;
    }

    QString medium;
    Table fileList;
    test::RecordingScanView view;
    test::ScriptedDialogs dialogs;
    int messagesWithoutLease = 0;
};

TEST_F(CommandLineScanTest, DirListsOnlyTheFolderUnderItsPathWithTheMediumOfItsDrive)
{
    // A Folder target lists only what lies under SPIELE, which gives two rows; README.TXT at the
    // drive root is left out. The success line adds a trailing backslash to the path.
    promptThisDrive("E:\\SPIELE", Target::Folder);
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Verzeichnis: E:\\SPIELE",
                                       "Verzeichnis E:\\SPIELE\\ erfolgreich gescannt."}));
    EXPECT_EQ(sortedRows(), QStringList({"E:\\SPIELE\\DOOM\\|doom.wad|wad|4|SPIELE1|1A2B3C4D",
                                         "E:\\SPIELE\\|doom.exe|exe|2|SPIELE1|1A2B3C4D"}));
    // SekIndexActive stays off here, so only the primary index is built.
    EXPECT_TRUE(filelist::primaryIndexExists(DatenbankPfad));
    EXPECT_FALSE(filelist::secondaryIndexesExist(DatenbankPfad));
}

TEST_F(CommandLineScanTest, DriveListsTheWholeDriveAndLogsItAsADrive)
{
    promptThisDrive("E:", Target::Drive);
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgendes Laufwerk: E:", "Laufwerk E:\\ erfolgreich gescannt."}));
    // Three rows: README.TXT, doom.exe and doom.wad.
    EXPECT_EQ(sortedRows().size(), 3);
}

TEST_F(CommandLineScanTest, ARescanAddsNothingTwiceAndStillSucceedsAndIndexes)
{
    // With secondary indexes on, every scan leaves them in place after its walk.
    SekIndexActive = true;
    promptThisDrive("E:\\", Target::Drive);
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
    const QStringList first = sortedRows();
    // doom2.wad has 5 bytes, which is the size expected in its row below.
    test::makeFile(medium + "SPIELE/DOOM/doom2.wad", "IWAD2");

    // The new file comes before files already listed: nothing is pending when the walk ends.
    promptThisDrive("E:\\", Target::Drive);
    QStringList expected = first;
    expected.append("E:\\SPIELE\\DOOM\\|doom2.wad|wad|5|SPIELE1|1A2B3C4D");
    expected.sort();
    EXPECT_EQ(sortedRows(), expected);
    // A third scan of the unchanged drive changes no rows, yet it still logs success, which makes
    // three success lines in all.
    promptThisDrive("E:\\", Target::Drive);
    EXPECT_EQ(sortedRows(), expected);
    EXPECT_EQ(logLines().count("Laufwerk E:\\ erfolgreich gescannt."), 3);
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
}

TEST_F(CommandLineScanTest, AMediumTakenOutBeforeTheScanIsLoggedAndTheIndexesAreStillBuilt)
{
    // F: has no medium. The scan logs that, lists no rows and still builds the secondary indexes.
    drives.addEmpty('F');
    SekIndexActive = true;
    promptThisDrive("F:\\", Target::Drive);
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgendes Laufwerk: F:\\", "Kein Datenträger in Laufwerk F:\\!"}));
    EXPECT_TRUE(sortedRows().isEmpty());
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
}

TEST_F(CommandLineScanTest, AFileListThatCannotBeMadeIsLoggedAfterTheSettingsDialog)
{
    // With DatenbankPfad empty, the file list cannot be created, so the scan opens the settings
    // dialog. The onSettings hook changes nothing, so the scan logs the failure.
    DatenbankPfad.clear();
    view.onSettings = [] {}; // the user leaves the folder empty
    promptThisDrive("E:\\SPIELE", Target::Folder);
    EXPECT_EQ(view.steps, QStringList{"settingsDialog"});
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Verzeichnis: E:\\SPIELE",
                                       "Problem bei Erzeugung der DB: Prompt this Drive",
                                       "Anlegen der Datenbank ist nicht möglich! Überprüfen Sie den Pfad!"}));
    // With the log off, a failing command-line scan leaves no trace.
    CreateLogFile = false;
    // The log is removed so that the existence check below reflects only the prompt call.
    QFile::remove(ProgramDir + "kv32.log");
    prompt();
    EXPECT_FALSE(QFileInfo::exists(ProgramDir + "kv32.log"));
}

TEST_F(CommandLineScanTest, AFileListHeldByAnotherUserIsLeftAloneAndReportedAsNotCreatable)
{
    // Another user holds the lease. Both scans must leave it with that user and must not create
    // the table file. prompt logs only its drive list and the not-creatable line, without the
    // "Problem bei Erzeugung" line that PromptThisDrive writes.
    std::optional<FileListGuard::Lease> search = FileListGuard::take(FileListGuard::User::FileSearch);
    ASSERT_TRUE(search);
    CommandLineScan(fileList, scanState, view).PromptThisDrive("E:\\", Target::Drive);
    CommandLineScan(fileList, scanState, view).prompt();
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::FileSearch);
    EXPECT_FALSE(QFileInfo::exists(filelist::tablePath(DatenbankPfad)));
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Laufwerk: E:\\",
                                       "Problem bei Erzeugung der DB: Prompt this Drive",
                                       "Anlegen der Datenbank ist nicht möglich! Überprüfen Sie den Pfad!",
                                       "Scanne folgende Laufwerke: E:\\ ",
                                       "Anlegen der Datenbank ist nicht möglich! Überprüfen Sie den Pfad!"}));
}

// While another program writes the file list, the scan waits for it and then fails as the file list's:
// the log and the failure say why, and no success line is written.
TEST_F(CommandLineScanTest, AFileListAnotherProgramWritesIsTheScansFailureWithItsReason)
{
    // The first scan creates the file list so that the other program has a table to open.
    promptThisDrive("E:\\SPIELE", Target::Folder);
    test::makeFile(medium + "NEU/neu.txt", "neu");
    const QString list = filelist::tablePath(DatenbankPfad);
    test::SqliteShell other(list);
    // BEGIN IMMEDIATE takes a write lock that lasts until finish, so the scan below cannot write
    // the new record.
    other.run("BEGIN IMMEDIATE; INSERT INTO records (Verzeichnis, Dateiname) VALUES ('X:\\', 'fremd.txt');");
    QFile::remove(ProgramDir + "kv32.log");

    const QString failure =
        CommandLineScan(fileList, scanState, view).PromptThisDrive("E:\\NEU", Target::Folder);
    expectLeftAlone();
    // The returned failure joins the record-not-written text with the table-in-use message for
    // this list. The same string is the only line logged after the start line.
    EXPECT_EQ(failure, scanText::recordNotWritten() + " " + engineMessages::tableInUse(list));
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Verzeichnis: E:\\NEU", failure}));
    // The other program's transaction still commits without error, and neu.txt never reaches the
    // list.
    EXPECT_TRUE(other.finish("COMMIT;").isEmpty());
    EXPECT_TRUE(sortedRows().filter("neu.txt").isEmpty());
}

TEST_F(CommandLineScanTest, DescriptionsGoIntoTheOpenCatalogueWithoutAStatusLine)
{
    // FILES.BBS gives TOOLS.ZIP a description with one indented continuation line. The expected
    // description shows that the indent of "   for DOS" becomes a single space.
    test::makeFile(medium + "BBS/FILES.BBS", "TOOLS.ZIP  Packer\r\n   for DOS\r\n");
    const QString catalogue = env.workDir() + "drivescan.db";
    test::createCatalogue(catalogue, {});
    Table table;
    table.setTableName(catalogue);
    table.open();
    view.catalogue = &table;
    // With a catalogue open and ReadFilesBBS set, the scan hands descriptions to view.catalogue.
    // expectLeftAlone still requires that no status line was shown.
    scanState.setCatalogueOpen(true);
    ReadFilesBBS = true;
    promptThisDrive("E:\\BBS", Target::Folder);
    scanState.setCatalogueOpen(false);
    table.post();
    EXPECT_EQ(view.descriptions, (QList<QPair<QString, QString>>{{"TOOLS.ZIP", " Packer\r\n for DOS\r\n"}}));
    EXPECT_EQ(test::namesIn(catalogue), QStringList{"TOOLS.ZIP"});
    EXPECT_EQ(view.progress, QStringList({"start 2", "end"}));
}

TEST_F(CommandLineScanTest, AnEndingSessionStopsTheWalkAndKeepsWhatItListed)
{
    // Together with the three files from SetUp, the drive holds 53 files, which is the upper bound
    // checked below.
    for (int i = 0; i < 50; ++i)
        test::makeFile(medium + QStringLiteral("VIELE/DATEI%1.TXT").arg(i), "x");
    int calls = 0;
    // This replaces the hook from SetUp. Throwing Abort on the twentieth pump stands for the
    // session ending in the middle of the walk.
    view.onMessages = [&] {
        if (++calls == 20)
            throw Abort();
    };
    // Abort leaves the scan, yet the file list is closed and the lease is free. The rows written
    // before the abort are kept: more than 5, but fewer than all 53.
    EXPECT_THROW(CommandLineScan(fileList, scanState, view).PromptThisDrive("E:\\", Target::Drive), Abort);
    EXPECT_FALSE(fileList.active());
    EXPECT_TRUE(FileListGuard::isFree());
    const int listed = sortedRows().size();
    EXPECT_GT(listed, 5);
    EXPECT_LT(listed, 53);
    EXPECT_EQ(logLines(), QStringList({"Scanne folgendes Laufwerk: E:\\",
                                       "Der Scan von Laufwerk E:\\ wurde abgebrochen: Prompt this Drive"}));
}

TEST_F(CommandLineScanTest, ScanAllWalksEveryDriveWithAMediumAndBuildsTheIndexesOnceAfterTheFirst)
{
    drives.addEmpty('F');
    const QString g = drives.add('G', QStringLiteral("ARCHIV"), QStringLiteral("00000007"));
    test::makeFile(g + "BRIEFE/brief.doc", "Brief");
    // The hidden folder .versteckt is not listed: no row for geheim.txt is expected.
    test::makeFile(g + ".versteckt/geheim.txt", "nicht gelistet");
    SekIndexActive = true;
    // Whether the walk of each drive adds to an indexed file list, by the lines logged so far: one while
    // E: is walked, three (E: scanned, F: empty) while G: is.
    QMap<qsizetype, QSet<bool>> indexedWhileWalking;
    // For each pump, record whether DateinameIndex exists, keyed by the number of log lines so
    // far.
    view.onMessages = [&] {
        if (fileList.active())
            indexedWhileWalking[logLines().size()].insert(fileList.hasIndex("DateinameIndex"));
    };
    // driveList names the empty F: too, with each drive followed by a space.
    EXPECT_EQ(CommandLineScan::driveList(), "E:\\ F:\\ G:\\ ");
    prompt();
    EXPECT_EQ(logLines(),
              QStringList({"Scanne folgende Laufwerke: E:\\ F:\\ G:\\ ",
                           "Laufwerk E:\\ erfolgreich gescannt.", "Kein Datenträger in Laufwerk F:\\!",
                           "Laufwerk G:\\ erfolgreich gescannt.", "Laufwerksscan beendet."}));
    EXPECT_EQ(sortedRows(), QStringList({"E:\\SPIELE\\DOOM\\|doom.wad|wad|4|SPIELE1|1A2B3C4D",
                                         "E:\\SPIELE\\|doom.exe|exe|2|SPIELE1|1A2B3C4D",
                                         "E:\\|README.TXT|TXT|5|SPIELE1|1A2B3C4D",
                                         "G:\\BRIEFE\\|brief.doc|doc|5|ARCHIV|00000007"}));
    // No index exists while E: is walked, and it exists while G: is walked, so the indexes are
    // built after the first drive and not before.
    EXPECT_EQ(indexedWhileWalking.value(1), QSet<bool>{false});
    EXPECT_EQ(indexedWhileWalking.value(3), QSet<bool>{true});
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
    // No FILES.BBS exists on these drives, so no descriptions are passed on.
    EXPECT_EQ(view.descriptions.size(), 0);
}

TEST_F(CommandLineScanTest, ASecondScanAllOverUnchangedDrivesScansEveryDriveAgain)
{
    const QString g = drives.add('G', "ARCHIV", "00000007");
    test::makeFile(g + "alt.txt", "alt");
    prompt();
    const QStringList rows = sortedRows();
    prompt();
    EXPECT_EQ(sortedRows(), rows);
    // Each prompt scans every drive again and logs the same four lines, while the rows stay the
    // same.
    const QStringList run = {"Scanne folgende Laufwerke: E:\\ G:\\ ", "Laufwerk E:\\ erfolgreich gescannt.",
                             "Laufwerk G:\\ erfolgreich gescannt.", "Laufwerksscan beendet."};
    EXPECT_EQ(logLines(), run + run);
}
