/*
 * Drives the file search window over two scanned folder drives. It covers the two things a found
 * row leads to: taking files into the open catalogue by double click or the AllSelected command,
 * and executing a file through a replaceable desktop opener. The fixture scans E: and F:, then
 * opens the search window through the main window. Controls are found by object name, and grid
 * rows are found by folder and name in the form's row source. Message boxes are answered by
 * expectations scripted before the action that shows them, and the drive chooser is answered by a
 * ModalAnswer scoped to one call. Subclasses build media whose names are not UTF-8 or contain
 * backslashes.
 */
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/FoundFileLaunch.h"
#include "cataloguer/files/FoundFileTaking.h"
#include "cataloguer/files/Laufw.h"
#include "controls/TDBGrid.h"
#include "controls/TDriveComboBox.h"
#include "engine/DataSetModel.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "platform/StoredFileName.h"
#include "tests/cataloguer/files/FilesFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kv;
using Button = MessageBoxButton;
using Kind = MessageBoxKind;

// TOOLS in E: and a medium without a label in F:, scanned; the file search open on them.
class FoundFilesTest : public test::FilesTest {
protected:
    void SetUp() override
    {
        // E: holds an empty file and a file in a subfolder. F: has no label, which later tests
        // check in records and questions.
        rootE = addMedium('E', "TOOLS", "0A1B2C3D",
                          {{"README.TXT", "hallo"}, {"leer.dat", ""}, {"SPIELE/doom.exe", "MZ"}});
        rootF = addMedium('F', "", "0000ABCD", {{"README.TXT", "hallo F"}, {"F.TXT", "f"}});
        scan('E');
        scan('F');
        // Opening the file search sets the DateiSuchenForm global, which every helper below relies
        // on.
        mainWindow().DateisuchenItemClick();
        ASSERT_NE(DateiSuchenForm, nullptr);
    }

    kv::TDBGrid &grid() const { return *test::findNamed<kv::TDBGrid>(DateiSuchenForm, "DBGrid1"); }
    QLineEdit &edit() const { return *test::findNamed<QLineEdit>(DateiSuchenForm, "DateiSuchenEdit"); }
    // The grid's row of the file in the folder.
    int rowOf(const QString &folder, const QString &name) const
    {
        // rowOf walks the rows 0 to rowCount-1, where field 0 is the stored folder and field 1 is
        // the file name. If no row matches, it records a failure but returns -1 and lets the test
        // continue.
        DataSet &rows = DateiSuchenForm->rowSource();
        const DataSetModel *model = grid().dataModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QVariantList values = rows.recordAt(row);
            if (values.value(0).toString() == folder && values.value(1).toString() == name)
                return row;
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
        return -1;
    }
    // The click point is the centre of column 1, the name cell of that row.
    QPoint centre(int row) const { return grid().visualRect(grid().dataModel()->index(row, 1)).center(); }
    void enterGrid()
    {
        // The form must be the active window before clicks are sent, so the grid receives focus
        // and mouse events.
        DateiSuchenForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(DateiSuchenForm));
        grid().setFocus();
    }
    void doubleClick(int row)
    {
        enterGrid();
        // The single click first makes the row current, and the double click then acts on that
        // row.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(row));
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, centre(row));
    }
    void select(const QList<int> &rows)
    {
        enterGrid();
        // The old selection is cleared, and each row is then ctrl-clicked, so exactly these rows
        // are picked.
        grid().clearSelectedRows();
        for (int row : rows)
            QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ControlModifier, centre(row));
    }
    void takeAllSelected() { ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "AllSelected")); }
    void execute() { ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "ExecFile")); }
    // The catalogue record of that name: Label|Serien_Nr|Memo.
    QString catalogueRecord(const QString &name)
    {
        Table &catalogue = mainWindow().KV32;
        // locate also moves KV32 to the found record. A name not in the catalogue gives "(none)".
        if (!catalogue.locate(QStringLiteral("Name"), {name}))
            return QStringLiteral("(none)");
        return catalogue.fieldByName("Label").asString() + "|" +
               catalogue.fieldByName("Serien_Nr").asString() + "|" + catalogue.fieldByName("Memo").asString();
    }

    // A program in place of the desktop's opener: it notes its working folder and its argument and ends
    // with the exit code in openerExit.
    void replaceOpener(int exitCode = 0)
    {
        openerLog = env.workDir() + "opened.txt";
        const QString opener = env.workDir() + "opener.sh";
        // The %1 and %2 placeholders receive the log path and the exit code through arg, which
        // leaves the shell's %s placeholders untouched. Each run appends one line of the form
        // "working folder|argument".
        test::makeFile(opener,
                       QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$PWD\" \"$1\" >> '%1'\nexit %2\n")
                           .arg(openerLog)
                           .arg(exitCode)
                           .toUtf8());
        // The owner must be able to execute the script for the program to start it.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KV32_SHELL_OPENER", opener.toUtf8());
    }
    QStringList opened() const
    {
        QStringList lines = QString::fromUtf8(test::readFile(openerLog)).split('\n');
        // Splitting on newline leaves an empty last entry, which is dropped.
        lines.removeAll(QString());
        return lines;
    }
    // The variable is removed so later tests do not start this test's script.
    void TearDown() override { qunsetenv("KV32_SHELL_OPENER"); }

    QString rootE;
    QString rootF;
    QString openerLog;
};

TEST_F(FoundFilesTest, WithoutACatalogueTakingSaysSoAndAddsNothing)
{
    // Both actions show the notice, so each gets its own expectation. The editor window is never
    // created.
    dialogs.expectExactBox(Kind::Notice, FoundFileTaking::noCatalogueText(), Button::Ok);
    doubleClick(rowOf("E:\\", "README.TXT"));
    dialogs.expectExactBox(Kind::Notice, FoundFileTaking::noCatalogueText(), Button::Ok);
    takeAllSelected();
    EXPECT_EQ(Programmdateneingeben, nullptr);
}

TEST_F(FoundFilesTest, ADoubleClickMakesTheFileARecordInTheEditorAndASecondOnlyMovesToIt)
{
    openCatalogue({"Anderes"});
    // The record stores the medium's label, its serial number and a memo of the folder and size;
    // the editor shows it already posted.
    doubleClick(rowOf("E:\\", "leer.dat"));
    ASSERT_NE(Programmdateneingeben, nullptr);
    EXPECT_TRUE(Programmdateneingeben->isVisible());
    EXPECT_FALSE(mainWindow().KV32.isEditing());
    EXPECT_EQ(catalogueNames(), QStringList({"Anderes", "leer.dat"}));
    EXPECT_EQ(catalogueRecord("leer.dat"), "TOOLS|0A1B2C3D|Verzeichnis: E:\\\r\nGröße: 0 Bytes");

    // A file of that name again (from another medium): the catalogue only moves to the record.
    Programmdateneingeben->hide();
    // The catalogue is moved away first, so the second double click can be seen moving it back to
    // leer.dat.
    mainWindow().KV32.first();
    doubleClick(rowOf("E:\\", "leer.dat"));
    EXPECT_FALSE(Programmdateneingeben->isVisible());
    EXPECT_EQ(mainWindow().KV32.fieldByName("Name").asString(), "leer.dat");
    EXPECT_EQ(catalogueNames(), QStringList({"Anderes", "leer.dat"}));

    // A medium without a label leaves the catalogue's Label blank.
    doubleClick(rowOf("F:\\", "F.TXT"));
    // F: has no label, so the record starts with the separator.
    EXPECT_EQ(catalogueRecord("F.TXT"), "|0000ABCD|Verzeichnis: F:\\\r\nGröße: 1 Bytes");
}

TEST_F(FoundFilesTest, WhileTheTreeIsBuiltTakingDoesNothing)
{
    openCatalogue();
    // While the tree build flag is set, neither the double click nor AllSelected adds a record.
    // The flag is cleared before the catalogue is read.
    mainWindow().state().setTreeBuildRunning(true);
    doubleClick(rowOf("E:\\", "README.TXT"));
    select({rowOf("E:\\", "README.TXT")});
    takeAllSelected();
    mainWindow().state().setTreeBuildRunning(false);
    EXPECT_EQ(catalogueNames(), QStringList());
}

TEST_F(FoundFilesTest, AllSelectedTakesEachNameOnceFromTheFirstRowAndKeepsThePosition)
{
    openCatalogue({"leer.dat"});
    // Four rows are picked, with two named README.TXT, while leer.dat is already in the catalogue,
    // so only doom.exe and one README.TXT are added.
    select({rowOf("F:\\", "README.TXT"), rowOf("E:\\SPIELE\\", "doom.exe"), rowOf("E:\\", "leer.dat"),
            rowOf("E:\\", "README.TXT")});
    ASSERT_EQ(grid().selectedCount(), 4);
    // The row source's current row is recorded so that after taking it can be compared and shown
    // to be unchanged.
    const QString here = DateiSuchenForm->rowSource().fieldByName("Verzeichnis").asString() + "|" +
                         DateiSuchenForm->rowSource().fieldByName("Dateiname").asString();
    dialogs.expectExactBox(Kind::Notice, FoundFileTaking::takenText(), Button::Ok);
    takeAllSelected();
    EXPECT_EQ(catalogueNames(), QStringList({"doom.exe", "leer.dat", "README.TXT"}));
    // E: was scanned first, so its README.TXT comes first in the selection.
    EXPECT_EQ(catalogueRecord("README.TXT"), "TOOLS|0A1B2C3D|Verzeichnis: E:\\\r\nGröße: 5 Bytes");
    EXPECT_EQ(catalogueRecord("doom.exe"), "TOOLS|0A1B2C3D|Verzeichnis: E:\\SPIELE\\\r\nGröße: 2 Bytes");
    EXPECT_EQ(DateiSuchenForm->rowSource().fieldByName("Verzeichnis").asString() + "|" +
                  DateiSuchenForm->rowSource().fieldByName("Dateiname").asString(),
              here);
    // After taking, no record is left in editing, Form1 is not open, the row source's controls are
    // enabled again and the editor is not open.
    EXPECT_FALSE(mainWindow().KV32.isEditing());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(DateiSuchenForm->rowSource().controlsDisabled());
    EXPECT_EQ(Programmdateneingeben, nullptr);
}

TEST_F(FoundFilesTest, AllSelectedWithoutAPickedRowSaysNothingWasTakenAndAddsNothing)
{
    openCatalogue();
    // The grid stands on a row, but none is picked.
    enterGrid();
    // Clicking sets the current row, and clearing the selection then leaves no row picked.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf("E:\\", "README.TXT")));
    grid().clearSelectedRows();
    ASSERT_EQ(DateiSuchenForm->rowSource().fieldByName("Dateiname").asString(), "README.TXT");
    dialogs.expectExactBox(
        Kind::Notice,
        "Es ist keine Datei gewählt; es wurde nichts übernommen. Wählen Sie die Dateien in "
        "der Tabelle aus (mehrere mit Strg oder Umschalt).",
        Button::Ok);
    takeAllSelected();
    EXPECT_EQ(catalogueNames(), QStringList());
    EXPECT_FALSE(mainWindow().KV32.isEditing());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(DateiSuchenForm->rowSource().controlsDisabled());
}

TEST_F(FoundFilesTest, InQueryModeTheCommandsWorkOnTheResultsRows)
{
    openCatalogue();
    // A search puts the form in query mode, so the rows come from the query result rather than the
    // file list table.
    edit().setText("leer");
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BeginSuchenBtn"));
    ASSERT_TRUE(mainWindow().state().FileSearchSQLMode());
    edit().setText("txt");
    // The search text is disabled in query mode; a new search needs "&zurück" first.
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BackBtn"));
    edit().setText("txt");
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BeginSuchenBtn"));
    // Both rows are picked from the "txt" result and are taken with F:'s data, as the record check
    // below shows.
    select({rowOf("F:\\", "F.TXT"), rowOf("F:\\", "README.TXT")});
    dialogs.expectExactBox(Kind::Notice, FoundFileTaking::takenText(), Button::Ok);
    takeAllSelected();
    EXPECT_EQ(catalogueNames(), QStringList({"F.TXT", "README.TXT"}));
    EXPECT_EQ(catalogueRecord("README.TXT"), "|0000ABCD|Verzeichnis: F:\\\r\nGröße: 7 Bytes");
    // The file list's own cursor stands elsewhere all the while.
    EXPECT_EQ(mainWindow().ParadoxFiles.fieldByName("Dateiname").asString(), "leer.dat");
}

TEST_F(FoundFilesTest, ARecordThatCannotBeWrittenEndsTheTakingWithoutAHalfRecord)
{
    openCatalogue();
    // Every post throws, so the first selected file ends the taking. Its error appears in the
    // ApplicationError box, and no record remains.
    mainWindow().KV32.beforePost = [](DataSet &) { throw Error(QStringLiteral("Schreiben abgelehnt")); };
    select({rowOf("E:\\", "leer.dat"), rowOf("E:\\", "README.TXT")});
    dialogs.expectExactBox(Kind::ApplicationError, "Schreiben abgelehnt", Button::Ok);
    takeAllSelected();
    // The hook is removed before the checks, so nothing later in this test hits the throw.
    mainWindow().KV32.beforePost = nullptr;
    EXPECT_FALSE(mainWindow().KV32.isEditing());
    EXPECT_EQ(catalogueNames(), QStringList());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(DateiSuchenForm->rowSource().controlsDisabled());
}

TEST_F(FoundFilesTest, ExecuteHandsTheFileToTheDesktopInItsFolder)
{
    replaceOpener();
    enterGrid();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf("E:\\SPIELE\\", "doom.exe")));
    execute();
    EXPECT_EQ(opened(), QStringList{QDir::cleanPath(rootE + "SPIELE") + "|" + rootE + "SPIELE/doom.exe"});
}

// A folder and a file whose names are not UTF-8 (Latin-1 bytes) on a medium of their own.
class ForeignNameTest : public FoundFilesTest {
protected:
    void SetUp() override
    {
        rootE = addMedium('E', "ALT", "11112222", {});
        // The folder is built from bytes with the POSIX calls, so its name holds the raw byte
        // rather than a UTF-8 encoding of it.
        folder = QFile::encodeName(rootE) + "ALT\xC4";
        file = folder + "/M\xFCLL.TXT";
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        test::makeNativeFile(file, "alt");
        scan('E');
        mainWindow().DateisuchenItemClick();
        ASSERT_NE(DateiSuchenForm, nullptr);
    }
    void TearDown() override
    {
        ::unlink(file.constData());
        ::rmdir(folder.constData());
        FoundFilesTest::TearDown();
    }
    QByteArray folder;
    QByteArray file;
};

TEST_F(ForeignNameTest, ExecuteHandsTheFileToTheDesktopByItsBytes)
{
    replaceOpener();
    enterGrid();
    // The expected folder and name are put in the form the file list stores, through
    // storedFileName::fromNative.
    const QString storedFolder = "E:\\" + storedFileName::fromNative("ALT\xC4") + "\\";
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      centre(rowOf(storedFolder, storedFileName::fromNative("M\xFCLL.TXT"))));
    execute();
    // The log's bytes are compared directly, so the test checks that the opener received the
    // original bytes of the folder and the file.
    EXPECT_EQ(test::readFile(openerLog), folder + '|' + file + '\n');
}

// A folder and a sub-folder named with a backslash beside the nested folders their names read like.
class BackslashNameTest : public FoundFilesTest {
protected:
    void SetUp() override
    {
        // Both files are named datei.txt, and their folders read alike once backslashes are turned
        // into folder separators.
        rootE = addMedium('E', "NAMEN", "33334444",
                          {{"a\\b/in\\ner/datei.txt", "eins"}, {"a/b/in/ner/datei.txt", "zwei"}});
        scan('E');
        mainWindow().DateisuchenItemClick();
        ASSERT_NE(DateiSuchenForm, nullptr);
    }
};

TEST_F(BackslashNameTest, ExecuteHandsTheFileOfTheFolderNamedWithABackslash)
{
    const QString escaped(QChar(0xEF5C)); // a backslash inside a name, as the file list keeps it
    const struct {
        QString storedFolder;
        QString file;
    } cases[] = {
        {"E:\\a" + escaped + "b\\in" + escaped + "ner\\", "a\\b/in\\ner/datei.txt"},
        {"E:\\a\\b\\in\\ner\\", "a/b/in/ner/datei.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Each case gets a new script and an emptied log, so opened() holds only that case's line.
        replaceOpener();
        QFile::remove(openerLog);
        enterGrid();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf(c.storedFolder, "datei.txt")));
        execute();
        // The working folder is the folder that holds the file, as QFileInfo::path gives it.
        EXPECT_EQ(opened(), QStringList{QFileInfo(rootE + c.file).path() + "|" + rootE + c.file});
    }
}

TEST_F(FoundFilesTest, AFailedOpenShowsTheExplanation)
{
    // The script exits with code 3. The cannot-run notice is shown, and the log shows the opener
    // did run once.
    replaceOpener(3);
    enterGrid();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf("F:\\", "F.TXT")));
    dialogs.expectExactBox(Kind::Notice, FoundFileLaunch::cannotRunText(), Button::Ok);
    execute();
    EXPECT_EQ(opened().size(), 1);
}

TEST_F(FoundFilesTest, AMissingMediumIsAskedForAndFoundInTheDriveTheUserChooses)
{
    replaceOpener();
    // The medium left its drive E: and is in G: now.
    ASSERT_TRUE(QDir().rename(rootE, rootE.chopped(1) + "_weg"));
    const QString rootG = addMedium('G', "TOOLS", "0A1B2C3D", {{"SPIELE/doom.exe", "MZ"}});
    enterGrid();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf("E:\\SPIELE\\", "doom.exe")));
    const QString question = FoundFileLaunch::insertMediumText("TOOLS", "0A1B2C3D");

    // "Abbrechen": nothing more.
    dialogs.expectExactBox(Kind::ErrorOkCancel, question, Button::Cancel);
    // Answering the missing-medium question with Cancel ends the execute without starting the
    // opener.
    execute();
    EXPECT_TRUE(opened().isEmpty());

    // The chooser closed without its "OK": nothing more.
    dialogs.expectExactBox(Kind::ErrorOkCancel, question, Button::Ok);
    {
        // The ModalAnswer only answers the drive chooser during this block. Closing the chooser
        // without OK opens nothing and leaves Laufwerk null.
        test::ModalAnswer answer([](QWidget *chooser) { chooser->close(); }, &TLaufwerk::staticMetaObject);
        execute();
    }
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(Laufwerk, nullptr);

    // A drive without the file: said so.
    auto chooseDrive = [](QChar letter) {
        // The answer sets the drive combo box to the letter and clicks RxSpeedButton1 to confirm.
        return [letter](QWidget *chooser) {
            ASSERT_TRUE(test::findNamed<TDriveComboBox>(chooser, "DriveComboBox1")->setDrive(letter));
            test::findNamed<QPushButton>(chooser, "RxSpeedButton1")->click();
        };
    };
    dialogs.expectExactBox(Kind::ErrorOkCancel, question, Button::Ok);
    dialogs.expectExactBox(Kind::Notice, FoundFileLaunch::notFoundText(), Button::Ok);
    {
        // F: does not hold SPIELE/doom.exe, so the not-found notice follows the question.
        test::ModalAnswer answer(chooseDrive('F'), &TLaufwerk::staticMetaObject);
        execute();
    }
    EXPECT_TRUE(opened().isEmpty());

    // G: holds it: started there, in G:'s SPIELE folder.
    dialogs.expectExactBox(Kind::ErrorOkCancel, question, Button::Ok);
    {
        test::ModalAnswer answer(chooseDrive('G'), &TLaufwerk::staticMetaObject);
        execute();
    }
    EXPECT_EQ(opened(), QStringList{QDir::cleanPath(rootG + "SPIELE") + "|" + rootG + "SPIELE/doom.exe"});
}

TEST_F(FoundFilesTest, AMediumWithoutALabelIsAskedForByItsSerialNumberAlone)
{
    replaceOpener();
    ASSERT_TRUE(QDir().rename(rootF, rootF.chopped(1) + "_weg"));
    enterGrid();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre(rowOf("F:\\", "README.TXT")));
    // With an empty label, the text keeps the two spaces around the label.
    dialogs.expectExactBox(
        Kind::ErrorOkCancel,
        "Die Datei konnte nicht gefunden werden! Bitte legen Sie den Datenträger mit dem Label "
        " und der Seriennummer 0000ABCD ein!",
        Button::Cancel);
    execute();
}

TEST_F(FoundFilesTest, WithoutACurrentRowDoubleClickAndExecuteDoNothing)
{
    openCatalogue();
    replaceOpener();
    edit().setText("gibt es nicht");
    // A search with no match leaves the row source empty. The handlers are then called directly,
    // because there is no row to click.
    ASSERT_TRUE(test::triggerNamed(DateiSuchenForm, "BeginSuchenBtn"));
    ASSERT_TRUE(DateiSuchenForm->rowSource().isEmpty());
    DateiSuchenForm->DBGrid1DblClick();
    DateiSuchenForm->ExecFileClick();
    EXPECT_EQ(catalogueNames(), QStringList());
    // Neither handler adds a record or starts the opener, and no box is expected.
    EXPECT_TRUE(opened().isEmpty());
}

TEST(FoundFileLaunch, TheStoredFolderMovesToTheChosenDrive)
{
    // The drive letter is replaced and upper-cased ('e' becomes E:), the rest of the folder stays,
    // and an empty folder stays empty.
    EXPECT_EQ(FoundFileLaunch::onDrive("D:\\SPIELE\\", 'e'), "E:\\SPIELE\\");
    EXPECT_EQ(FoundFileLaunch::onDrive("D:\\", 'F'), "F:\\");
    EXPECT_EQ(FoundFileLaunch::onDrive("", 'F'), "");
}
