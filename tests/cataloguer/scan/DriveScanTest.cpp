/*
 * Tests the drive scan end to end on a drive 'E' holding three files, run in the foreground
 * (NewBaum) and in the background (NewBaum3). Each run takes the file-list lease from
 * FileListGuard, hands it and a fresh Table to a DriveScan, and checks the table is closed
 * afterwards. Scripted dialogs expect each message box with the answer given, while the recording
 * view collects statuses, window states and steps. These are compared with the check file lines
 * and the rows stored under DatenbankPfad. Every test ends by checking that the lease was given
 * back and no scan flag is left set.
 */
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "tests/cataloguer/scan/RecordingScanView.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using State = ScanView::WindowState;
using Button = MessageBoxButton;
using Kind = MessageBoxKind;

class DriveScanTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        // The label and serial come back as the check line "SPIELE11A2B3C4D" and as the last two
        // row columns, with the serial's hyphen dropped.
        medium = drives.add('E', QStringLiteral("SPIELE1"), QStringLiteral("1A2B-3C4D"));
        // The contents' byte counts, 5, 2 and 4, are the size column of the three expected rows.
        test::makeFile(medium + "README.TXT", "Hallo");
        test::makeFile(medium + "SPIELE/doom.exe", "MZ");
        test::makeFile(medium + "SPIELE/doom.wad", "IWAD");
    }

    void foreground(QChar letter = 'E') { run(letter, &DriveScan::NewBaum); }
    void background(QChar letter = 'E') { run(letter, &DriveScan::NewBaum3); }
    // The lease is moved into the DriveScan, so giving it back is the scan's job; expectWoundUp
    // checks that it did.
    void run(QChar letter, void (DriveScan::*scan)())
    {
        Table fileList;
        std::optional<FileListGuard::Lease> lease = FileListGuard::take(FileListGuard::User::Scan);
        // If another user holds the file list, the assertion ends only this helper, not the test.
        ASSERT_TRUE(lease);
        DriveScan drive(letter, view, scanState, fileList, std::move(*lease));
        (drive.*scan)();
        EXPECT_FALSE(fileList.active());
    }
    // The end of every scan: the file list given back, no flag left set.
    void expectWoundUp()
    {
        EXPECT_TRUE(FileListGuard::isFree());
        EXPECT_FALSE(scanState.ScanInProgress());
        EXPECT_FALSE(scanState.ScanAbort());
        EXPECT_FALSE(scanState.BackgroundScanRunning());
    }

    QString medium;
    test::RecordingScanView view;
    test::ScriptedDialogs dialogs;
};

TEST_F(DriveScanTest, AFirstScanRegistersTheMediumListsItsFilesAndSaysWhereTheyAre)
{
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();
    EXPECT_EQ(checkFileLines(), QStringList{"SPIELE11A2B3C4D"});
    QStringList rows = test::fileListRows(DatenbankPfad);
    // Sorted, because only the set of rows is compared. "E:\SPIELE\" rows come first, since 'S'
    // sorts before '|'.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"E:\\SPIELE\\|doom.exe|exe|2|SPIELE1|1A2B3C4D",
                                 "E:\\SPIELE\\|doom.wad|wad|4|SPIELE1|1A2B3C4D",
                                 "E:\\|README.TXT|TXT|5|SPIELE1|1A2B3C4D"}));
    EXPECT_EQ(view.statuses.first(), "Scanner bereit...");
    EXPECT_EQ(view.statuses.mid(1, 2), QStringList({"Primärindex wird erstellt...", "Primärindex fertig!"}));
    EXPECT_TRUE(view.statuses.contains("E:\\SPIELE\\doom.wad"));
    EXPECT_EQ(view.statuses.mid(view.statuses.size() - 2),
              QStringList({"Primärindex wird aktualisiert...", "Laufwerk gescannt!"}));
    EXPECT_EQ(view.states, QList<State>({State::Scanning, State::Idle}));
    EXPECT_EQ(view.lastCounts, qMakePair(3, 3));
    EXPECT_TRUE(view.steps.contains("showSearchMenus"));
    EXPECT_EQ(scanState.NewFileCount(), 3);
    expectWoundUp();
}

TEST_F(DriveScanTest, ARescanAsksFirstAndNeverListsAFileTwice)
{
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();

    // "No": nothing changes, no closing box.
    view = {};
    // "No" ends the scan before the walk: the states go from Asking straight to Idle, and the
    // three rows stay.
    dialogs.expectExactBox(Kind::Question, scanText::rescanQuestion(), Button::No);
    foreground();
    EXPECT_EQ(view.states, QList<State>({State::Asking, State::Idle}));
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
    expectWoundUp();

    // "Yes" over the unchanged medium: nothing pending at the end, so text B is asked.
    view = {};
    dialogs.expectExactBox(Kind::Question, scanText::rescanQuestion(), Button::Yes);
    dialogs.expectExactBox(Kind::Question, scanText::finalWriteScannedMedium(), Button::Yes);
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();
    EXPECT_EQ(view.states, QList<State>({State::Asking, State::Scanning, State::Idle}));
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
    // No file was new, so the count is 0 and the final write had nothing pending, which is why
    // finalWriteScannedMedium was asked.
    EXPECT_EQ(scanState.NewFileCount(), 0);
    EXPECT_EQ(checkFileLines(), QStringList{"SPIELE11A2B3C4D"});

    // A file whose size changed gets a record of its own; a record was written, so nothing is asked.
    test::makeFile(medium + "README.TXT", "Hallo Welt");
    view = {};
    dialogs.expectExactBox(Kind::Question, scanText::rescanQuestion(), Button::Yes);
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 4);
    EXPECT_EQ(scanState.NewFileCount(), 1);
    expectWoundUp();
}

TEST_F(DriveScanTest, AnEmptyNewMediumAsksTextAAndNoEndsWithoutTheClosingBox)
{
    // With an empty label, the check line is the serial alone.
    const QString empty = drives.add('F', QString(), QStringLiteral("0000ABCD"));
    // Nothing was written on this new, empty medium, so the text-A question comes. "No" skips the
    // closing box and the "Laufwerk gescannt!" status.
    dialogs.expectExactBox(Kind::Question, scanText::finalWriteNewMedium(), Button::No);
    foreground('F');
    EXPECT_EQ(checkFileLines(), QStringList{"0000ABCD"});
    EXPECT_EQ(view.states, QList<State>({State::Scanning, State::Idle}));
    EXPECT_TRUE(view.steps.contains("showSearchMenus"));
    EXPECT_FALSE(view.statuses.contains("Laufwerk gescannt!"));
    expectWoundUp();
}

// A walk whose last file was listed already wrote its new files before it: its final write has nothing
// to write, nothing failed, and nothing is asked.
TEST_F(DriveScanTest, AWalkEndingOnAListedFileAsksNothing)
{
    struct Case {
        QChar letter;
        QString serial;
        bool inBackground;
        QString closingBox;
    };
    const Case cases[] = {{'F', "0000F00F", false, scanText::foregroundDone()},
                          {'G', "0000600D", true, scanText::backgroundDone()}};
    SekIndexActive = true;
    // The file list cuts a folder text to 255 characters: "sub1" and "sub2" below a long folder give one,
    // so whichever folder the walk meets second holds a file listed already, and the walk ends on it.
    const QString longFolder(250, u'p');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.closingBox.toStdString());
        const QString twins = drives.add(c.letter, QStringLiteral("TWINS"), c.serial);
        test::makeFile(twins + longFolder + "/sub1/x.txt", "x");
        test::makeFile(twins + longFolder + "/sub2/x.txt", "x");
        view = {};
        // Reset so that each case's count of 1 is its own.
        scanState.setNewFileCount(0);
        if (!c.inBackground)
            dialogs.expectExactBox(Kind::ConfirmYesNo, scanText::indexQuestion(), Button::No);
        dialogs.expectExactBox(Kind::Information, c.closingBox, Button::Ok);
        c.inBackground ? background(c.letter) : foreground(c.letter);
        EXPECT_EQ(scanState.NewFileCount(), 1);
        EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
        expectWoundUp();
    }
    // One row per medium: the serials differ, so the two cut folders do not clash.
    EXPECT_EQ(test::fileListRows(DatenbankPfad),
              QStringList({"F:\\" + longFolder + "\\s|x.txt|txt|1|TWINS|0000F00F",
                           "G:\\" + longFolder + "\\s|x.txt|txt|1|TWINS|0000600D"}));
}

TEST_F(DriveScanTest, CancellingStopsTheWalkKeepsTheMediumAndStillSaysWhereTheFilesAre)
{
    // Forty more files keep the walk going when the fourth message pump cancels it, so fewer than
    // 10 rows get stored.
    for (int i = 0; i < 40; ++i)
        test::makeFile(medium + QStringLiteral("VIELE/datei%1.txt").arg(i), "x");
    int messages = 0;
    view.onMessages = [&] {
        // What "&Abbrechen" does on the main thread.
        if (++messages == 4) {
            // Both flags are set, as the cancel button does; the scan must then clear them, which
            // expectWoundUp checks.
            scanState.setScanInProgress(false);
            scanState.setScanAbort(true);
        }
    };
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();
    EXPECT_EQ(view.statuses.last(), "Vorgang vom Anwender abgebrochen!");
    EXPECT_LT(test::fileListRows(DatenbankPfad).size(), 10);
    EXPECT_EQ(checkFileLines(), QStringList{"SPIELE11A2B3C4D"});
    expectWoundUp();
}

TEST_F(DriveScanTest, NoMediumAndNoFileListEndTheScanWithTheirMessages)
{
    // Drive G has no medium. Only the error box is shown, the window stays Idle and no check line
    // is written.
    drives.addEmpty('G');
    dialogs.expectExactBox(Kind::Error, scanText::noMedium(), Button::Cancel);
    foreground('G');
    EXPECT_EQ(view.states, QList<State>({State::Idle}));
    EXPECT_TRUE(checkFileLines().isEmpty());
    expectWoundUp();

    view = {};
    // The file list cannot be created in a missing folder. The scan opens the settings dialog,
    // closes the scan window and logs the reason.
    DatenbankPfad = env.workDir() + "gibt/es/nicht/";
    dialogs.expectExactBox(Kind::Notice, scanText::cannotCreate(), Button::Ok);
    foreground();
    EXPECT_TRUE(view.steps.contains("settingsDialog"));
    EXPECT_TRUE(view.steps.contains("closeScanWindow"));
    EXPECT_EQ(view.states.last(), State::Idle);
    EXPECT_TRUE(logLines().contains("Datenbank kann nicht angelegt werden: Newbaum"));
    expectWoundUp();

    view = {};
    dialogs.expectExactBox(Kind::Error, scanText::noMedium(), Button::Cancel);
    background('G');
    expectWoundUp();
}

TEST_F(DriveScanTest, WithSecondaryIndexesOnTheWindowsGoWhileTheyAreBuilt)
{
    SekIndexActive = true;
    dialogs.expectExactBox(Kind::ConfirmYesNo, scanText::indexQuestion(), Button::Yes);
    dialogs.expectExactBox(Kind::Information, scanText::foregroundDone(), Button::Ok);
    foreground();
    // The three index steps must come in order, directly before the final status.
    EXPECT_TRUE(view.statuses.join('\n').contains("Erstelle Sekundärindex (1/3)\nErstelle Sekundärindex "
                                                  "(2/3)\nErstelle Sekundärindex (3/3)\nLaufwerk gescannt!"));
    // The windows are hidden while the indexes are built, and shown again afterwards.
    EXPECT_LT(view.steps.indexOf("hideWindows"), view.steps.indexOf("showWindows"));
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
    expectWoundUp();
}

TEST_F(DriveScanTest, TheBackgroundScanClosesTheWindowAndSaysOnlyThatItEnded)
{
    scanState.setCatalogueOpen(true);
    dialogs.expectExactBox(Kind::Information, scanText::backgroundDone(), Button::Ok);
    background();
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);
    // In the background the exact step list is checked: the file search is hidden, the window is
    // closed, the menus come back and only the closing box is shown, with no statuses.
    EXPECT_EQ(view.steps, QStringList({"hideFileSearch(1)", "closeScanWindow", "showSearchMenus",
                                       "box: " + scanText::backgroundDone()}));
    EXPECT_TRUE(view.statuses.isEmpty());
    expectWoundUp();

    // Scanned before: the question with one blank; "No" leaves the window idle.
    view = {};
    dialogs.expectExactBox(Kind::Question, scanText::rescanQuestionBackground(), Button::No);
    background();
    EXPECT_EQ(view.states, QList<State>({State::Idle}));
    expectWoundUp();

    // "Yes", then "No" to the final write: the log line for a medium scanned before.
    view = {};
    dialogs.expectExactBox(Kind::Question, scanText::rescanQuestionBackground(), Button::Yes);
    dialogs.expectExactBox(Kind::Question, scanText::finalWriteScannedMedium(), Button::No);
    background();
    // Refusing the final write on a medium scanned before logs this line instead of showing the
    // closing box.
    EXPECT_TRUE(logLines().contains("Datenbankproblem: Zu wenig Plattenspeicher vorhanden?"));
    EXPECT_EQ(view.steps.last(), "showSearchMenus");
    expectWoundUp();
}

// When the program ends (a termination signal), the scan stops, asks nothing and builds no index, and
// everything it wrote stays.
TEST_F(DriveScanTest, AnEndingProgramAsksNothingAndKeepsTheRecords)
{
    SekIndexActive = true;
    // The first message pump acts as a termination signal. It sets both flags and marks the view
    // as ending, so one row is written before the stop.
    view.onMessages = [&] {
        scanState.setScanAbort(true);
        scanState.setScanInProgress(false);
        view.endingNow = true;
    };
    foreground();
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 1);
    EXPECT_FALSE(filelist::secondaryIndexesExist(DatenbankPfad));
    // Even with SekIndexActive on, no box is expected: neither the index question nor a closing
    // box.
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    expectWoundUp();
}
