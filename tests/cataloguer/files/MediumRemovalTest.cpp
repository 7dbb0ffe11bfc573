/*
 * Exercises MediumRemoval, which takes a medium out of both the file list and the check file. A
 * fixture scans two media before each test. The remove helper builds a MediumRemoval on the member
 * table and state and wires each Steps callback to a counter or list, so a test can see busy
 * turned on and off, how often queued messages ran and whether the file search was asked to let
 * go. The guard tests hold a FileListGuard lease to decide who may use the file list. The last
 * test calls mediumrecords::deleteMediumRecords on a table of its own.
 */
#include "cataloguer/files/MediumRemoval.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/files/MediumRecords.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "tests/cataloguer/files/FilesFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

// Two media scanned from the scan window: TOOLS (E:) and one without a label (F:).
class MediumRemovalTest : public test::FilesTest {
protected:
    void SetUp() override
    {
        addMedium('E', "TOOLS", "0A1B2C3D", {{"README.TXT", "1"}, {"BIN/tool.exe", "22"}});
        addMedium('F', "", "0000ABCD", {{"README.TXT", "1"}, {"spiel.exe", "333"}});
        scan('E');
        scan('F');
        // A check line joins label and serial with nothing between, so the medium without a label
        // is listed by its serial alone.
        ASSERT_EQ(checkFileLines(), QStringList({"TOOLS0A1B2C3D", "0000ABCD"}));
        // Two files on each medium give four rows.
        ASSERT_EQ(fileListRows().size(), 4);
    }

    bool remove(const QString &label, const QString &serial)
    {
        MediumRemoval::Steps steps;
        // Records each busy change and checks that the catalogue state already agrees when the
        // callback runs, so the state must change before the busy display does.
        steps.showBusy = [this](bool busy) {
            busyShown.append(busy);
            EXPECT_EQ(state.CatalogueBusy(), busy);
        };
        steps.letMessagesRun = [this] { ++messageRuns; };
        steps.fileSearchLetsGo = [this] { ++letGo; };
        // A new MediumRemoval for each call; table and state are members so a test can inspect
        // them after the call returns.
        return MediumRemoval(table, state, steps).remove(label, serial);
    }

    Table table;
    CatalogueState state;
    QList<bool> busyShown;
    int messageRuns = 0;
    int letGo = 0;
};

TEST_F(MediumRemovalTest, TheMediumWithoutALabelLeavesFileListAndCheckFile)
{
    EXPECT_TRUE(remove("", "0000ABCD"));
    // Only E:'s rows stay, as directory|name|extension|size|label|serial; the size is the length
    // of the content given to addMedium, so "22" gives 2.
    EXPECT_EQ(fileListRows(), QStringList({"E:\\BIN\\|tool.exe|exe|2|TOOLS|0A1B2C3D",
                                           "E:\\|README.TXT|TXT|1|TOOLS|0A1B2C3D"}));
    EXPECT_EQ(checkFileLines(), QStringList{"TOOLS0A1B2C3D"});
    // Busy goes on once and off once, in that order.
    EXPECT_EQ(busyShown, QList<bool>({true, false}));
    EXPECT_FALSE(state.CatalogueBusy());
    EXPECT_GE(messageRuns, 1);
    EXPECT_TRUE(FileListGuard::isFree());
    // The removal leaves the table it was given closed.
    EXPECT_FALSE(table.active());
}

TEST_F(MediumRemovalTest, LabelAndSerialNumberMustBothMatchExactly)
{
    // Matching is exact: "tools" differs from "TOOLS" by case, and TOOLS with F:'s serial names no
    // medium; both calls still return true while nothing is removed.
    EXPECT_TRUE(remove("tools", "0A1B2C3D"));
    EXPECT_TRUE(remove("TOOLS", "0000ABCD"));
    EXPECT_EQ(fileListRows().size(), 4);
    EXPECT_EQ(checkFileLines(), QStringList({"TOOLS0A1B2C3D", "0000ABCD"}));
    EXPECT_TRUE(remove("TOOLS", "0A1B2C3D"));
    EXPECT_EQ(fileListRows(),
              QStringList({"F:\\|README.TXT|TXT|1||0000ABCD", "F:\\|spiel.exe|exe|3||0000ABCD"}));
}

TEST_F(MediumRemovalTest, AMediumNotInTheCheckFileLosesItsRecordsAndAMissingCheckFileChangesNothing)
{
    // With the check file deleted, the medium's records still go and no check file is written in
    // its place.
    ASSERT_TRUE(QFile::remove(CheckFile::path()));
    EXPECT_TRUE(remove("TOOLS", "0A1B2C3D"));
    EXPECT_EQ(fileListRows().size(), 2);
    EXPECT_FALSE(QFile::exists(CheckFile::path()));
}

TEST_F(MediumRemovalTest, WhileAScanHoldsTheFileListNothingIsRemovedAndTheUserIsTold)
{
    // The scan keeps its lease for the whole test, so the removal cannot take the file list.
    std::optional<FileListGuard::Lease> scanLease = FileListGuard::take(FileListGuard::User::Scan);
    // The refusal is answered with Cancel; the removal then stops before turning busy on or
    // calling fileSearchLetsGo.
    dialogs.expectExactBox(MessageBoxKind::WarningCancel, FileListGuard::refusal(FileListGuard::User::Scan),
                           MessageBoxButton::Cancel);
    EXPECT_FALSE(remove("TOOLS", "0A1B2C3D"));
    EXPECT_EQ(fileListRows().size(), 4);
    EXPECT_EQ(checkFileLines().size(), 2);
    EXPECT_TRUE(busyShown.isEmpty());
    EXPECT_EQ(letGo, 0);
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::Scan);
}

TEST_F(MediumRemovalTest, TheFileSearchLetsGoOfTheFileListFirst)
{
    // Here the file search holds the lease; only the callback that drops it lets the removal take
    // the file list, and it must be called exactly once.
    std::optional<FileListGuard::Lease> searchLease = FileListGuard::take(FileListGuard::User::FileSearch);
    MediumRemoval::Steps steps;
    steps.fileSearchLetsGo = [&] {
        ++letGo;
        searchLease.reset();
    };
    EXPECT_TRUE(MediumRemoval(table, state, steps).remove("TOOLS", "0A1B2C3D"));
    EXPECT_EQ(letGo, 1);
    EXPECT_EQ(fileListRows().size(), 2);
}

TEST_F(MediumRemovalTest, AFileListThatCannotBeReadEndsTheRemovalWithAMessageAndTheBusyStateCleared)
{
    // The file list is replaced by 4096 bytes of 'x', which the removal fails to read.
    const QString path = DatenbankPfad + QStringLiteral("KV32LIST.DB");
    ASSERT_TRUE(QFile::remove(path));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    // The error box is answered with Cancel and the removal returns false, yet busy is still
    // turned off and the guard freed.
    dialogs.expectBox(MessageBoxKind::Error, MediumRemoval::failureText(QString()), MessageBoxButton::Cancel);
    EXPECT_FALSE(remove("TOOLS", "0A1B2C3D"));
    EXPECT_EQ(busyShown, QList<bool>({true, false}));
    EXPECT_FALSE(state.CatalogueBusy());
    EXPECT_TRUE(FileListGuard::isFree());
    // The medium stays registered, so the removal can be tried again.
    EXPECT_EQ(checkFileLines(), QStringList({"TOOLS0A1B2C3D", "0000ABCD"}));
    // The damaged file keeps its bytes, so nothing was written into it.
    EXPECT_EQ(test::readFile(path), QByteArray(4096, 'x'));
}

// Many records: queued messages run while they are deleted.
TEST(MediumRecords, ALargeMediumIsDeletedWhileMessagesRun)
{
    test::TempEnvironment env;
    const QString folder = env.dataDir();
    {
        Table fileList;
        fileList.setFieldDefs(fileListFieldDefs());
        fileList.setTableName(folder + "KV32LIST.DB");
        fileList.createTable();
        fileList.open();
        // Rows go in batches of 5000; every third row (i % 3 == 0) gets ANDERE, so of 60000 rows
        // 20000 are ANDERE and 40000 GROSS, all with one serial.
        fileList.beginBatch(5000);
        for (int i = 0; i < 60000; ++i) {
            fileList.append();
            fileList.fieldByName("Verzeichnis").setAsString("E:\\");
            fileList.fieldByName("Dateiname").setAsString(QStringLiteral("datei%1").arg(i));
            fileList.fieldByName("Groesse").setAsInteger(i);
            fileList.fieldByName("Label").setAsString(i % 3 == 0 ? "ANDERE" : "GROSS");
            fileList.fieldByName("VolID").setAsString("12345678");
            fileList.post();
        }
        fileList.endBatch();
    }
    int runs = 0;
    // Only rows matching both label and serial go and their count is returned; the callback must
    // run at least once over the 40000 deletions.
    EXPECT_EQ(mediumrecords::deleteMediumRecords(folder, "GROSS", "12345678", [&] { ++runs; }), 40000);
    EXPECT_GE(runs, 1);
    Table fileList;
    fileList.setTableName(folder + "KV32LIST.DB");
    fileList.open();
    EXPECT_EQ(fileList.recordCount(), 20000);
    // A folder without a file list gives 0; the callback argument can be left out.
    EXPECT_EQ(mediumrecords::deleteMediumRecords(env.workDir(), "GROSS", "12345678"), 0);
}
