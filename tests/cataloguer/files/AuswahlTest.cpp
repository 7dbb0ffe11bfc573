/*
 * Drives the medium-removal dialog, opened from the main window's removal command, over catalogued
 * media. The fixture scans two media into the file list and the check file, and the dialog lists
 * one line per check-file entry as label, " - " and serial number. Removing by a chosen line, or
 * by the drive chosen in the drive box, takes the medium out of the list, the file-list rows and
 * the check file together. The dialog must also release a file list held by an open file search,
 * which reopens it on its next activation, and it must give way while a scan holds the list.
 */
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"
#include "cataloguer/files/MediumRemoval.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileListGuard.h"
#include "controls/AnimatedImage.h"
#include "controls/TDBGrid.h"
#include "controls/TDriveComboBox.h"
#include "engine/DataSetModel.h"
#include "engine/Table.h"
#include "tests/cataloguer/files/FilesFixture.h"
#include "tests/support/NamedControls.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;
using Button = MessageBoxButton;
using Kind = MessageBoxKind;

// TOOLS in E: and a medium without a label in F:, scanned from the scan window.
class AuswahlTest : public test::FilesTest {
protected:
    void SetUp() override
    {
        // addMedium takes drive, label, serial and files with their contents. F's empty label
        // makes its list line begin with " - ".
        addMedium('E', "TOOLS", "0A1B2C3D", {{"README.TXT", "1"}, {"BIN/tool.exe", "22"}});
        addMedium('F', "", "0000ABCD", {{"spiel.exe", "333"}});
        scan('E');
        scan('F');
    }

    // Controls are looked up by object name in the global Auswahl dialog, which exists only after
    // openDialog.
    template <class T> static T *part(const char *name) { return test::findNamed<T>(Auswahl, name); }
    static QListWidget *list() { return part<QListWidget>("AuswahlBox"); }
    static QStringList listLines()
    {
        QStringList lines;
        for (int row = 0; row < list()->count(); ++row)
            lines.append(list()->item(row)->text());
        return lines;
    }
    void openDialog() { mainWindow().Entfernen1Click(); }
    void choose(const QString &line)
    {
        const QList<QListWidgetItem *> items = list()->findItems(line, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty());
        list()->setCurrentItem(items.first());
    }
    // File-list rows are "|"-separated, with label and serial as fields 4 and 5, as in
    // "G:\|neu.txt|txt|3|NEU|00000042". Duplicates are removed, so each remaining medium appears
    // once, for example "TOOLS|0A1B2C3D".
    QStringList labels() const
    {
        QStringList result;
        for (const QString &row : fileListRows())
            result.append(row.section('|', 4, 5));
        result.removeDuplicates();
        return result;
    }
};

TEST_F(AuswahlTest, TheListShowsEachRegisteredMediumWithItsSerialNumberApart)
{
    openDialog();
    ASSERT_NE(Auswahl, nullptr);
    EXPECT_TRUE(Auswahl->isVisible());
    EXPECT_EQ(Auswahl->windowTitle(), "Datenträger Auswahl");
    EXPECT_EQ(listLines(), QStringList({"TOOLS - 0A1B2C3D", " - 0000ABCD"}));

    // Closed and opened again: a fresh list.
    part<QPushButton>("abbruchbtn")->click();
    EXPECT_FALSE(Auswahl->isVisible());
    // The list is read again from the check file on each opening. The last eight characters of a
    // line are the serial, so "ABC1234ABCD" shows as "ABC - 1234ABCD".
    writeCheckFile("ABC1234ABCD\r\n");
    openDialog();
    EXPECT_EQ(listLines(), QStringList({"ABC - 1234ABCD"}));
    QTest::keyClick(Auswahl, Qt::Key_Escape);
    EXPECT_FALSE(Auswahl->isVisible());
}

TEST_F(AuswahlTest, WithoutARegisteredMediumTheDialogIsNotShown)
{
    // The empty array stands for a missing check file, and "-" only selects an empty one. Both
    // give the notice and leave the dialog hidden.
    for (const QByteArray &contents : {QByteArray(), QByteArray("-")}) {
        if (contents.isEmpty())
            QFile::remove(CheckFile::path());
        else
            writeCheckFile("");
        dialogs.expectExactBox(Kind::Notice, TAuswahl::noMediaText(), Button::Ok);
        openDialog();
        ASSERT_NE(Auswahl, nullptr);
        EXPECT_FALSE(Auswahl->isVisible());
    }
}

TEST_F(AuswahlTest, LoeschenRemovesTheChosenMediumFromListFileListAndCheckFile)
{
    openDialog();
    choose(" - 0000ABCD");
    part<QPushButton>("deletebtn")->click();
    EXPECT_EQ(listLines(), QStringList({"TOOLS - 0A1B2C3D"}));
    // No line is chosen for the next "Löschen".
    EXPECT_EQ(list()->currentItem(), nullptr);
    part<QPushButton>("deletebtn")->click();
    EXPECT_EQ(listLines(), QStringList({"TOOLS - 0A1B2C3D"}));
    // F's one file row is gone while TOOLS keeps both of its rows, and the check file has lost F's
    // line too.
    EXPECT_EQ(labels(), QStringList({"TOOLS|0A1B2C3D"}));
    EXPECT_EQ(checkFileLines(), QStringList({"TOOLS0A1B2C3D"}));
    // After a removal the buttons stay usable, the main window shows no warning and is not busy,
    // the file list is closed again, and the dialog stays open for further removals.
    EXPECT_TRUE(part<QPushButton>("deletebtn")->isEnabled());
    EXPECT_TRUE(part<QPushButton>("delete2btn")->isEnabled());
    EXPECT_TRUE(part<QPushButton>("abbruchbtn")->isEnabled());
    EXPECT_FALSE(mainWindow().Warning->isVisible());
    EXPECT_FALSE(mainWindow().state().CatalogueBusy());
    EXPECT_FALSE(mainWindow().ParadoxFiles.active());
    EXPECT_TRUE(Auswahl->isVisible());
}

TEST_F(AuswahlTest, WithoutAChosenLineLoeschenChangesNothing)
{
    openDialog();
    list()->clearSelection();
    list()->setCurrentItem(nullptr);
    part<QPushButton>("deletebtn")->click();
    EXPECT_EQ(listLines().size(), 2);
    // Both media and all three file-list rows, two on E and one on F, are still there.
    EXPECT_EQ(fileListRows().size(), 3);
}

TEST_F(AuswahlTest, TheSecondWayRemovesTheMediumInTheChosenDriveWithAllItsLines)
{
    // A check file naming TOOLS twice gives three list lines. Removing by drive E takes both TOOLS
    // lines, not just the first.
    writeCheckFile("TOOLS0A1B2C3D\r\n0000ABCD\r\nTOOLS0A1B2C3D\r\n");
    openDialog();
    ASSERT_EQ(listLines(), QStringList({"TOOLS - 0A1B2C3D", " - 0000ABCD", "TOOLS - 0A1B2C3D"}));
    ASSERT_TRUE(part<TDriveComboBox>("DriveComboBox1")->setDrive('E'));
    part<QPushButton>("delete2btn")->click();
    EXPECT_EQ(listLines(), QStringList({" - 0000ABCD"}));
    EXPECT_EQ(labels(), QStringList({"|0000ABCD"}));
    EXPECT_EQ(checkFileLines(), QStringList({"0000ABCD"}));
}

TEST_F(AuswahlTest, TheSecondWayWithAnEmptyDriveDoesNothing)
{
    // Drive G holds no medium, so removal by drive finds nothing, and list, rows and check file
    // keep their counts.
    drives.addEmpty('G');
    openDialog();
    ASSERT_TRUE(part<TDriveComboBox>("DriveComboBox1")->setDrive('G'));
    part<QPushButton>("delete2btn")->click();
    EXPECT_EQ(listLines().size(), 2);
    EXPECT_EQ(fileListRows().size(), 3);
    EXPECT_EQ(checkFileLines().size(), 2);
}

TEST_F(AuswahlTest, AnOpenFileSearchLetsGoAndOpensTheFileListAgainOnItsNextActivation)
{
    mainWindow().DateisuchenItemClick();
    ASSERT_NE(DateiSuchenForm, nullptr);
    auto *grid = test::findNamed<TDBGrid>(DateiSuchenForm, "DBGrid1");
    // The search window holds the file list and shows all three rows before the dialog opens.
    ASSERT_EQ(grid->dataModel()->rowCount(), 3);
    openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Auswahl));
    choose("TOOLS - 0A1B2C3D");
    part<QPushButton>("deletebtn")->click();
    // Removing TOOLS closes the search's file list and frees the guard instead of being refused.
    EXPECT_EQ(labels(), QStringList({"|0000ABCD"}));
    EXPECT_FALSE(mainWindow().ParadoxFiles.active());
    EXPECT_TRUE(FileListGuard::isFree());

    // The user goes back to the file search. (Both windows belong to the main window, so the offscreen
    // platform takes the one for active while the other is; the application is told directly.)
    QApplication::setActiveWindow(DateiSuchenForm);
    EXPECT_TRUE(mainWindow().ParadoxFiles.active());
    // Activation reopens the file list, now with F's single row, and the search holds the guard
    // again.
    EXPECT_EQ(grid->dataModel()->rowCount(), 1);
    EXPECT_EQ(FileListGuard::holder(), FileListGuard::User::FileSearch);
}

TEST_F(AuswahlTest, WhileAScanHoldsTheFileListTheRemovalIsRefusedAndTheListStays)
{
    openDialog();
    // The lease stays in scope for the whole test, so the guard belongs to the scan when the
    // button is clicked. The refusal box is answered with Cancel.
    std::optional<FileListGuard::Lease> scan = FileListGuard::take(FileListGuard::User::Scan);
    choose("TOOLS - 0A1B2C3D");
    dialogs.expectExactBox(Kind::WarningCancel, FileListGuard::refusal(FileListGuard::User::Scan),
                           Button::Cancel);
    part<QPushButton>("deletebtn")->click();
    EXPECT_EQ(listLines().size(), 2);
    EXPECT_EQ(fileListRows().size(), 3);
}

TEST_F(AuswahlTest, TheHelpButtonOpensItsPage)
{
    const QString log = env.workDir() + "opened.txt";
    const QString opener = env.workDir() + "opener.sh";
    test::makeFile(ProgramDir + "hilfe/daten_entfernen.html", "<html></html>");
    // The opener script appends its first argument to the log. KV32_SHELL_OPENER points the
    // program at it and is removed right after the click, so later tests open nothing.
    test::makeFile(opener, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("KV32_SHELL_OPENER", opener.toUtf8());
    openDialog();
    part<QPushButton>("RxSpeedButton3")->click();
    qunsetenv("KV32_SHELL_OPENER");
    // The opener runs on its own: its line comes when it has run.
    EXPECT_TRUE(test::readFileOnceWritten(log).contains("hilfe/daten_entfernen.html"));
}
