/*
 * Drives the settings dialog TEinstellungen the way the main window opens it. open() reads the
 * settings and hands the dialog the main window's catalogue, file list, state and view, plus a
 * busy callback that records each call. It then fills the dialog. Tests tick boxes and click
 * buttons by object name, and ScriptedDialogs gives the scripted answer to each expected message
 * box. Results are checked in the globals, the hive, the tables and the busy calls. The cases
 * cover defaults and restoring, the interlocks between boxes, closing with OK, Enter or Esc,
 * deleting secondary indexes, the catalogue and file-list commands, and the modal path through
 * Einstellungen1Click.
 */
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Einstell.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDirectoryEdit.h"
#include "engine/Table.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;
using Kind = MessageBoxKind;
using Button = MessageBoxButton;

namespace {

// Every check box by object name. ticked() reports them in this order, so expected lists must
// follow it.
const char *const CheckBoxes[] = {"DatentraegerNrInd", "DatentraegerInd", "LabelInd",    "Freier_SpeicherInd",
                                  "StatusInd",         "KategorieInd",    "LaufwerkInd", "Gesamte_GroesseInd",
                                  "LogFile",           "LastFile",        "nofun",       "BackupCheck",
                                  "AutoSaveMainCB",    "ASAender",        "ASZeit",      "SekInd",
                                  "BackgroundScan",    "FileID",          "bbs",         "Hidden"};

} // namespace

class EinstellungenDialogTest : public test::SettingsTest {
protected:
    // The folder points at the data directory so that the file list, its indexes and the folder
    // edit all live there.
    void SetUp() override
    {
        main = std::make_unique<TKelvarimondex32Main>();
        DatenbankPfad = env.dataDir();
    }
    void TearDown() override
    {
        // The dialog goes first: it is built with main as its parent and keeps pointers into main,
        // so it must not outlive it.
        dialog.reset();
        main.reset();
    }

    // The dialog as Einstellungen1Click makes it: the dialog read, then filled.
    TEinstellungen &open()
    {
        // The key is read before the dialog is built and filled after, as in the main window.
        // Boxes react while being filled, so the filled result depends on their interlocks.
        settings::readForDialog();
        EinstellungenContext context;
        context.catalogue = &main->KV32;
        context.fileList = &main->ParadoxFiles;
        context.state = &main->state();
        context.view = main.get();
        context.showBusy = [this](bool on) { busy.append(on); };
        dialog = std::make_unique<TEinstellungen>(main.get(), context);
        dialog->fill();
        return *dialog;
    }
    QCheckBox *box(const char *name) { return test::findNamed<QCheckBox>(dialog.get(), name); }
    QToolButton *button(const char *name) { return test::findNamed<QToolButton>(dialog.get(), name); }
    // The names of the ticked boxes.
    QStringList ticked()
    {
        QStringList names;
        for (const char *name : CheckBoxes)
            if (box(name)->isChecked())
                names.append(name);
        return names;
    }
    // Writes one file record and closes the list. When asked for indexes, the list is reopened
    // exclusively before the secondary indexes are built.
    void makeFileList(bool withIndexes)
    {
        Table list;
        ASSERT_TRUE(filelist::OpenFileList(list, {}));
        filelist::PrepareFileListIndexes(list);
        filelist::FileRecordAdder adder(list);
        adder.AddFileRecord("E:\\", "a.txt", "txt", 1, "L", "00000001");
        adder.finalWrite();
        if (withIndexes) {
            filelist::reopenExclusively(list);
            filelist::BuildSecondaryIndexes(list);
        }
        filelist::closeFileList(list);
    }

    test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> main;
    std::unique_ptr<TEinstellungen> dialog;
    QList<bool> busy;
};

// An empty key fills the dialog with its own defaults. The restore button then puts back the
// built-in ones, which differ. LaufwerkInd goes off and the SQL becomes "SELECT * FROM %1" instead
// of defaultUserSql(), while the folder stays. Restoring also unticks SekInd, which triggers the
// index question, answered No here.
TEST_F(EinstellungenDialogTest, AnEmptyKeyShowsTheDialogDefaultsAndRestoringPutsBackTheBuiltInOnes)
{
    TEinstellungen &d = open();
    EXPECT_EQ(d.windowTitle(), "Einstellungen");
    EXPECT_EQ(d.size(), QSize(545, 329));
    EXPECT_EQ(ticked(), QStringList({"DatentraegerNrInd", "DatentraegerInd", "Freier_SpeicherInd",
                                     "KategorieInd", "LaufwerkInd", "LogFile", "LastFile", "BackupCheck",
                                     "AutoSaveMainCB", "ASZeit", "BackgroundScan", "Hidden"}));
    EXPECT_EQ(test::findNamed<QSpinBox>(&d, "AutoSaveValueAender")->value(), 50);
    EXPECT_EQ(test::findNamed<QSpinBox>(&d, "AutoSaveValueZeit")->value(), 10);
    EXPECT_EQ(test::findNamed<QPlainTextEdit>(&d, "SQLMemo")->toPlainText(), settings::defaultUserSql());
    EXPECT_EQ(test::findNamed<TDirectoryEdit>(&d, "DatenbankPfadEdit")->text(), env.dataDir());
    EXPECT_EQ(test::findNamed<QLabel>(&d, "EMailEdit")->text(), Email);
    EXPECT_EQ(test::findNamed<QLabel>(&d, "WebseiteEdit")->text(), URL);

    box("SekInd")->setChecked(true);
    box("bbs")->setChecked(true);
    box("LaufwerkInd")->setChecked(true);
    test::findNamed<QPlainTextEdit>(&d, "SQLMemo")->setPlainText("SELECT 1");
    // Unticking the secondary indexes asks before it deletes them.
    dialogs.expectExactBox(Kind::ConfirmYesNo, "Sollen vorhandene Indizes gelöscht werden?", Button::No);
    button("RxSpeedButton2")->click();
    EXPECT_EQ(ticked(), QStringList({"DatentraegerNrInd", "DatentraegerInd", "Freier_SpeicherInd",
                                     "KategorieInd", "LogFile", "LastFile", "BackupCheck", "AutoSaveMainCB",
                                     "ASZeit", "BackgroundScan", "Hidden"}));
    // This is the built-in statement, which differs from the dialog default checked before.
    EXPECT_EQ(test::findNamed<QPlainTextEdit>(&d, "SQLMemo")->toPlainText(), "SELECT * FROM %1");
    EXPECT_EQ(test::findNamed<TDirectoryEdit>(&d, "DatenbankPfadEdit")->text(), env.dataDir());
}

// Each box reacts to every change of its state, also while the dialog is filled.
TEST_F(EinstellungenDialogTest, InterlocksAlsoActWhileFilling)
{
    // The results agree with this fill order: bbs, then BackgroundScan, then FileID, each box
    // clearing the ones it excludes as it is ticked. With all three stored, FileID ends up on and
    // both others off. bbs and FileID do not exclude each other. Of ASAender and ASZeit, ASZeit
    // wins when both are stored.
    struct Case {
        QList<QPair<const char *, const char *>> stored;
        QStringList on;
        QStringList off;
    } cases[] = {
        {{{"ScanBackground", "1"}, {"ReadFilesBBS", "1"}}, {"BackgroundScan"}, {"bbs", "FileID"}},
        {{{"ScanBackground", "1"}, {"ReadFileIDDIZ", "1"}}, {"FileID"}, {"bbs", "BackgroundScan"}},
        {{{"ScanBackground", "1"}, {"ReadFilesBBS", "1"}, {"ReadFileIDDIZ", "1"}},
         {"FileID"},
         {"bbs", "BackgroundScan"}},
        {{{"ScanBackground", "0"}, {"ReadFilesBBS", "1"}, {"ReadFileIDDIZ", "1"}},
         {"FileID", "bbs"},
         {"BackgroundScan"}},
        {{{"ASAender", "1"}, {"ASZeit", "1"}}, {"ASZeit"}, {"ASAender"}},
        {{{"ASAender", "1"}, {"ASZeit", "0"}}, {"ASAender"}, {"ASZeit"}},
    };
    for (const Case &c : cases) {
        for (const auto &[name, value] : c.stored)
            store(name, value);
        open();
        for (const QString &name : c.on)
            EXPECT_TRUE(box(name.toLatin1())->isChecked()) << name.toStdString();
        for (const QString &name : c.off)
            EXPECT_FALSE(box(name.toLatin1())->isChecked()) << name.toStdString();
        dialog.reset();
    }

    // With autosave off, both modes and both numbers are disabled. Ticking the main box enables
    // them again at once.
    store("AutoSave", "0");
    open();
    for (const char *name : {"ASAender", "ASZeit", "AutoSaveValueAender", "AutoSaveValueZeit"})
        EXPECT_FALSE(test::findNamed<QWidget>(dialog.get(), name)->isEnabled()) << name;
    box("AutoSaveMainCB")->setChecked(true);
    for (const char *name : {"ASAender", "ASZeit", "AutoSaveValueAender", "AutoSaveValueZeit"})
        EXPECT_TRUE(test::findNamed<QWidget>(dialog.get(), name)->isEnabled()) << name;

    // By hand: the background scan and the descriptions exclude each other.
    box("bbs")->setChecked(true);
    EXPECT_FALSE(box("BackgroundScan")->isChecked());
    box("BackgroundScan")->setChecked(true);
    EXPECT_FALSE(box("bbs")->isChecked());
    EXPECT_FALSE(box("FileID")->isChecked());
    box("FileID")->setChecked(true);
    EXPECT_FALSE(box("BackgroundScan")->isChecked());

    // A stored number outside a spin edit's range shows as the nearest end.
    dialog.reset();
    // 20000 shows as the change count's upper end, 9999, and 0 minutes as the lower end, 1.
    store("AutoSaveValue", "20000");
    store("AutoSaveValueZeit", "0");
    open();
    EXPECT_EQ(test::findNamed<QSpinBox>(dialog.get(), "AutoSaveValueAender")->value(), 9999);
    EXPECT_EQ(test::findNamed<QSpinBox>(dialog.get(), "AutoSaveValueZeit")->value(), 1);
}

// OK with an empty folder stores the program directory. A folder without a trailing slash gets
// one, is created together with its parents, and is stored in the completed form.
TEST_F(EinstellungenDialogTest, OkCompletesTheFolderAndStores)
{
    auto *folder = test::findNamed<TDirectoryEdit>(&open(), "DatenbankPfadEdit");
    folder->setText(QString());
    box("LaufwerkInd")->setChecked(false);
    test::findNamed<QPushButton>(dialog.get(), "GO")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(DatenbankPfad, ProgramDir);
    EXPECT_TRUE(currentUserHive().contains("\"LaufwerkInd\"=\"0\""));

    open();
    folder = test::findNamed<TDirectoryEdit>(dialog.get(), "DatenbankPfadEdit");
    folder->setText(env.workDir() + "Neu/Dateien");
    test::findNamed<QPushButton>(dialog.get(), "GO")->click();
    EXPECT_EQ(folder->text(), env.workDir() + "Neu/Dateien/");
    EXPECT_EQ(DatenbankPfad, env.workDir() + "Neu/Dateien/");
    EXPECT_TRUE(QFileInfo(DatenbankPfad).isDir());
    Registry registry;
    ASSERT_TRUE(registry.openKey(settings::key(), false));
    EXPECT_EQ(registry.readString("DatenbankPfad"), env.workDir() + "Neu/Dateien/");
}

// Enter outside the memo and Esc close without storing; Enter in the memo starts a new line.
TEST_F(EinstellungenDialogTest, EnterAndEscCloseWithoutStoring)
{
    // The dialog must be shown for the key clicks to reach it. In the memo, Enter adds a line. On
    // a check box, both Enter and Esc reject the dialog, so the ticked NoFun never reaches the
    // hive.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        open();
        dialog->show();
        auto *memo = test::findNamed<QPlainTextEdit>(dialog.get(), "SQLMemo");
        memo->setFocus();
        memo->setPlainText("SELECT");
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(memo->toPlainText(), "SELECT\n");
        box("nofun")->setFocus();
        box("nofun")->setChecked(true);
        QTest::keyClick(box("nofun"), Qt::Key(key));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(currentUserHive().contains("NoFun")) << "nothing stored";
        dialog.reset();
    }
}

// Answering Yes deletes the indexes at once and leaves the file list open but not exclusive.
// Cancelling afterwards stores nothing, so SekIndexActive stays true.
TEST_F(EinstellungenDialogTest, SecondaryIndexesGoAtOnceOnYesEvenWhenTheDialogIsCancelled)
{
    makeFileList(true);
    store("SekIndexActive", "1");
    open();
    dialogs.expectExactBox(Kind::ConfirmYesNo, "Sollen vorhandene Indizes gelöscht werden?", Button::No);
    box("SekInd")->setChecked(false);
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
    box("SekInd")->setChecked(true);
    dialogs.expectExactBox(Kind::ConfirmYesNo, "Sollen vorhandene Indizes gelöscht werden?", Button::Yes);
    box("SekInd")->setChecked(false);
    EXPECT_FALSE(filelist::secondaryIndexesExist(DatenbankPfad));
    EXPECT_TRUE(main->ParadoxFiles.active());
    EXPECT_FALSE(main->ParadoxFiles.exclusive());
    test::findNamed<QPushButton>(dialog.get(), "Abbr")->click();
    EXPECT_TRUE(SekIndexActive);
}

// Without an open catalogue, the three commands do nothing and never call busy. With one open,
// each command gives one on/off pair. Emptying asks first and keeps the table open.
TEST_F(EinstellungenDialogTest, CatalogueCommandsActOnlyOnAnOpenCatalogue)
{
    open();
    for (const char *name : {"RxSpeedButton4", "RxSpeedButton5", "RxSpeedButton6"})
        button(name)->click();
    EXPECT_TRUE(busy.isEmpty());

    const QString path = env.workDir() + "Spiele.db";
    test::createCatalogue(path, {"Doom", "Quake"});
    main->KV32.setTableName(path);
    main->KV32.open();
    main->state().setCatalogueOpen(true);
    main->state().setCatalogueSaved(false);
    main->KV32.setIndexName(QString());
    button("RxSpeedButton4")->click();
    button("RxSpeedButton6")->click();
    EXPECT_TRUE(main->KV32.active());
    EXPECT_EQ(main->KV32.recordCount(), 2);
    // One on/off pair comes from each of the two commands.
    EXPECT_EQ(busy, QList<bool>({true, false, true, false}));

    dialogs.expectExactBox(Kind::WarningYesCancel,
                           "WARNUNG: Alle Daten der Hauptdatenbank werden gelöscht! Fortfahren?",
                           Button::Cancel);
    button("RxSpeedButton5")->click();
    EXPECT_EQ(main->KV32.recordCount(), 2);
    dialogs.expectExactBox(Kind::WarningYesCancel,
                           "WARNUNG: Alle Daten der Hauptdatenbank werden gelöscht! Fortfahren?",
                           Button::Yes);
    button("RxSpeedButton5")->click();
    EXPECT_TRUE(main->KV32.active());
    EXPECT_EQ(main->KV32.recordCount(), 0);
    EXPECT_FALSE(main->state().CatalogueSaved()) << "emptying does not count as saving";
    EXPECT_EQ(main->Undo.recordCount(), 0) << "emptying copies nothing into the undo table";
    main->KV32.close();
    main->state().setCatalogueOpen(false);
}

// Without a file list, packing and reindexing fail with their own error boxes. Packing leaves the
// list open on DateinameIndex. Emptying asks first; on Yes it removes the records and the check
// file as well. While a scan holds the lease, a command shows the scan's refusal and does not open
// the list.
TEST_F(EinstellungenDialogTest, FileListCommandsPackEmptyAndReindexIt)
{
    open();
    // Without a file list the commands fail with their messages.
    dialogs.expectExactBox(Kind::Error, "Fehler beim Packen der Tabelle!", Button::Cancel);
    button("RxSpeedButton11")->click();
    dialogs.expectExactBox(Kind::Error, "Fehler beim Reindizieren der Tabelle!", Button::Cancel);
    button("RxSpeedButton81")->click();

    makeFileList(true);
    SekIndexActive = true;
    // The check file entry is made so that emptying has a check file to delete.
    CheckFile().AppendToCheckFile("L", "00000001");
    button("RxSpeedButton11")->click();
    EXPECT_TRUE(main->ParadoxFiles.active());
    EXPECT_EQ(main->ParadoxFiles.indexName(), "DateinameIndex");
    button("RxSpeedButton81")->click();
    EXPECT_EQ(main->ParadoxFiles.recordCount(), 1);

    dialogs.expectExactBox(Kind::WarningYesCancel,
                           "WARNUNG: Alle Daten der Dateidatenbank werden gelöscht! Fortfahren?",
                           Button::Cancel);
    button("RxSpeedButton71")->click();
    EXPECT_EQ(main->ParadoxFiles.recordCount(), 1);
    EXPECT_TRUE(QFile::exists(CheckFile::path()));
    dialogs.expectExactBox(Kind::WarningYesCancel,
                           "WARNUNG: Alle Daten der Dateidatenbank werden gelöscht! Fortfahren?",
                           Button::Yes);
    button("RxSpeedButton71")->click();
    EXPECT_TRUE(main->ParadoxFiles.active());
    EXPECT_EQ(main->ParadoxFiles.recordCount(), 0);
    EXPECT_FALSE(QFile::exists(CheckFile::path()));

    // While a scan holds the file list, the commands leave it alone.
    main->ParadoxFiles.close();
    // The lease is held while the optional is engaged, until the end of the test.
    std::optional<FileListGuard::Lease> scan = FileListGuard::take(FileListGuard::User::Scan);
    ASSERT_TRUE(scan);
    dialogs.expectExactBox(Kind::WarningCancel, FileListGuard::refusal(FileListGuard::User::Scan),
                           Button::Cancel);
    button("RxSpeedButton11")->click();
    EXPECT_FALSE(main->ParadoxFiles.active());
}

// ModalAnswer acts on the dialog once it runs modally, and OK stores Hidden. Afterwards the global
// dialog pointer is reset to null.
TEST_F(EinstellungenDialogTest, TheMainWindowShowsItModallyAndStoresOnOk)
{
    test::ModalAnswer answer(
        [](QWidget *d) {
            test::findNamed<QCheckBox>(d, "Hidden")->setChecked(false);
            test::findNamed<QPushButton>(d, "GO")->click();
        },
        &TEinstellungen::staticMetaObject);
    main->Einstellungen1Click();
    EXPECT_TRUE(answer.answered());
    EXPECT_FALSE(Hidden);
    EXPECT_TRUE(currentUserHive().contains("\"Hidden\"=\"0\""));
    EXPECT_EQ(Einstellungen, nullptr);

    // A damaged value of another type: the dialog is not shown.
    storeNumber("AutoSave", 1);
    // A value of the wrong type makes reading fail with an application error naming the value, and
    // the dialog is never shown.
    dialogs.expectBox(Kind::ApplicationError, "AutoSave", Button::Ok);
    main->Einstellungen1Click();
}
