/*
 * Tests the two list editors that the record editor opens from the buttons beside Kategorie
 * (ListEditor) and beside Status (ListEditor2), and how those boxes fill from KATLIST.TXT and
 * STATLIST.TXT in the program folder. Each test writes the list file it needs and opens the record
 * editor through the main window's menu handler. While the modal editor is up, a ModalAnswer
 * callback edits Memo1 and clicks a button. ScriptedDialogs holds the one message box a step must
 * raise, so expectExactBox is always set before the click that raises it. Afterwards the test
 * compares the file's bytes and the combo box items.
 */
#include "cataloguer/catalogue/BuiltInLists.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/catalogue/StrEditLines.h"
#include "cataloguer/catalogue/StrEditLines2.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBComboBox.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;
using kv::test::ModalAnswer;

// The record editor on an open catalogue, with list files in the program folder as each test writes them.
class ListEditorTest : public kv::test::IsolatedTest {
protected:
    // Builds a catalogue with a unique index on Name and opens it on the table directly, then
    // marks it open in the window's state, because the record editor only opens over an open
    // catalogue.
    void SetUp() override
    {
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
        kv::Table &table = window->KV32;
        table.setTableName(env.dataDir() + QStringLiteral("Katalog.db"));
        table.createTable();
        table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
        table.open();
        window->state().setCatalogueOpen(true);
    }
    void TearDown() override
    {
        // The window, and with it the editor it owns, is destroyed while the data path global is
        // still set, the reverse of SetUp's order.
        window.reset();
        DatenbankPfad.clear();
    }

    // ProgramDir must already end in a separator, because the name is appended with nothing
    // between.
    QString listFile(const char *name) const { return ProgramDir + QLatin1String(name); }
    // The bytes are written exactly as given, so a test can feed LF, CR LF or a last line with no
    // end. A failed ASSERT here only leaves the helper, and the calling test carries on.
    void writeList(const char *name, const QByteArray &bytes) const
    {
        QFile file(listFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Each call clicks the menu item and returns the editor that the global Programmdateneingeben
    // then points to; each test here calls it once.
    TProgrammdateneingeben &editor()
    {
        window->EingabeItemClick();
        return *Programmdateneingeben;
    }
    // Looks the text box up by its object name, and returns null for a dialog that has none.
    static QPlainTextEdit *memo(QWidget *dialog)
    {
        return dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

// STATLIST.TXT has an empty line inside and no end on its last line; the Status box shows the
// entries sorted, with the empty entry first. No KATLIST.TXT exists, so Kategorie keeps the
// built-in categories, sorted here with the box's own listLess. stable_sort keeps items that
// compare equal in their given order.
TEST_F(ListEditorTest, EditorBoxesTakeTheFilesOrKeepTheirBuiltInItems)
{
    writeList("STATLIST.TXT", "Verliehen\nNeu\n\nAlt");
    TProgrammdateneingeben &form = editor();
    EXPECT_EQ(form.Status->items(), QStringList({"", "Alt", "Neu", "Verliehen"}));
    QStringList builtIn = kv::BuiltInLists::categories();
    std::stable_sort(builtIn.begin(), builtIn.end(), kv::TDBComboBox::listLess);
    EXPECT_EQ(form.Kategorie->items(), builtIn);
    // The category button then finds no file.
    dialogs.expectExactBox(MessageBoxKind::Error,
                           QStringLiteral("Die erforderliche Kategorie-Datei ist nicht vorhanden!"),
                           MessageBoxButton::Cancel);
    // With no file the button raises the error box and opens no editor, so the ListEditor global
    // stays null.
    form.RxSpeedButton3->click();
    EXPECT_EQ(ListEditor, nullptr);
}

// The editor shows the file as LF text. OK writes each line with CR LF and the umlaut as a single
// byte, and Kategorie is refilled at once, so the new entry sorts in before Spiel.
TEST_F(ListEditorTest, OkWritesCrLfAndTheBoxOffersTheNewEntryAtOnce)
{
    writeList("KATLIST.TXT", "Spiel\nTreiber\n");
    TProgrammdateneingeben &form = editor();
    ASSERT_EQ(form.Kategorie->items(), QStringList({"Spiel", "Treiber"}));
    QString shown;
    // Runs while the modal editor is showing: it checks which global the dialog is, keeps the text
    // shown, puts in a new list and clicks OK.
    ModalAnswer answer([&](QWidget *dialog) {
        EXPECT_EQ(dialog, ListEditor);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Liste editieren"));
        shown = memo(dialog)->toPlainText();
        memo(dialog)->setPlainText(QStringLiteral("Spiel\nTreiber\nÄrztesoftware\n"));
        ModalAnswer::clickButton(QStringLiteral("&OK"))(dialog);
    });
    form.RxSpeedButton3->click(); // the button beside Kategorie
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(shown, QStringLiteral("Spiel\nTreiber\n"));
    EXPECT_EQ(ListEditor, nullptr);
    EXPECT_EQ(kv::test::readFile(listFile("KATLIST.TXT")),
              QByteArray("Spiel\r\nTreiber\r\n\xc4rztesoftware\r\n"));
    EXPECT_EQ(form.Kategorie->items(), QStringList({"Ärztesoftware", "Spiel", "Treiber"}));
}

// The button beside Status opens ListEditor2. Emptying the text and then leaving through Abbruch
// leaves the file's bytes untouched.
TEST_F(ListEditorTest, AbbruchAndEscLeaveFileAndBoxUnchanged)
{
    writeList("STATLIST.TXT", "Neu\r\nAlt\r\n");
    TProgrammdateneingeben &form = editor();
    ModalAnswer answer([&](QWidget *dialog) {
        EXPECT_EQ(dialog, ListEditor2);
        memo(dialog)->setPlainText(QString());
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << "Esc closes nothing";
        ModalAnswer::clickButton(QStringLiteral("&Abbruch"))(dialog);
    });
    form.RxSpeedButton4->click(); // the button beside Status
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(kv::test::readFile(listFile("STATLIST.TXT")), QByteArray("Neu\r\nAlt\r\n"));
    // The box still lists the file's two entries, sorted.
    EXPECT_EQ(form.Status->items(), QStringList({"Alt", "Neu"}));
}

// An emptied list with OK gives a zero-byte file and no items at all, not even the empty item that
// a blank line gives in the first test.
TEST_F(ListEditorTest, EmptyingTheListLeavesAnEmptyFileAndNoItems)
{
    writeList("STATLIST.TXT", "Neu\nAlt");
    TProgrammdateneingeben &form = editor();
    ModalAnswer answer([&](QWidget *dialog) {
        memo(dialog)->clear();
        ModalAnswer::clickButton(QStringLiteral("&OK"))(dialog);
    });
    form.RxSpeedButton4->click();
    EXPECT_EQ(kv::test::readFile(listFile("STATLIST.TXT")), QByteArray());
    EXPECT_EQ(form.Status->items(), QStringList());
}

// The file is read when the editor opens and is removed inside the callback. OK then fails with
// the create error, the editor stays open, and only Abbruch closes it; the box keeps the entry it
// read before.
TEST_F(ListEditorTest, FileThatCannotBeWrittenKeepsTheEditorOpen)
{
    writeList("KATLIST.TXT", "Spiel\r\n");
    TProgrammdateneingeben &form = editor();
    ModalAnswer answer([&](QWidget *dialog) {
        // The file went away meanwhile: the program never creates a list file.
        ASSERT_TRUE(QFile::remove(listFile("KATLIST.TXT")));
        dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                               QStringLiteral("Kann Datei %1 nicht erstellen").arg(listFile("KATLIST.TXT")),
                               MessageBoxButton::Ok);
        ModalAnswer::clickButton(QStringLiteral("&OK"))(dialog);
        EXPECT_TRUE(dialog->isVisible());
        ModalAnswer::clickButton(QStringLiteral("&Abbruch"))(dialog);
    });
    form.RxSpeedButton3->click();
    EXPECT_TRUE(answer.answered());
    // The failed OK did not bring the file back.
    EXPECT_FALSE(QFile::exists(listFile("KATLIST.TXT")));
    EXPECT_EQ(form.Kategorie->items(), QStringList({"Spiel"}));
}

// A folder at the list file's path makes the open fail. TListEditor is built directly here, and
// show() reads the file, raising the open error and leaving Memo1 empty.
TEST_F(ListEditorTest, FileThatCannotBeReadOpensAnEmptyEditorThatKeepsTheStoredList)
{
    // A folder in the file's place exists but cannot be read as a list.
    ASSERT_TRUE(QDir().mkpath(listFile("KATLIST.TXT")));
    TListEditor listEditor;
    dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                           QStringLiteral("Kann Datei %1 nicht öffnen").arg(listFile("KATLIST.TXT")),
                           MessageBoxButton::Ok);
    listEditor.show();
    EXPECT_EQ(listEditor.Memo1->toPlainText(), QString());
    // What the user typed is not written over the list that could not be read, and not dropped in
    // silence either: OK says why and the editor stays open with the text.
    listEditor.Memo1->setPlainText(QStringLiteral("Neu"));
    dialogs.expectExactBox(
        MessageBoxKind::Error,
        QStringLiteral("Die Liste wird nicht gespeichert: die Datei %1 konnte nicht gelesen "
                       "werden, und ihre Einträge bleiben, wie sie sind.")
            .arg(listFile("KATLIST.TXT")),
        MessageBoxButton::Cancel);
    // OK with typed text over an unreadable list raises the error and neither writes nor closes;
    // the folder stays a folder.
    listEditor.RxSpeedButton1->click();
    EXPECT_TRUE(listEditor.isVisible());
    EXPECT_EQ(listEditor.Memo1->toPlainText(), QStringLiteral("Neu"));
    EXPECT_TRUE(QFileInfo(listFile("KATLIST.TXT")).isDir());
    // With nothing typed, OK only closes.
    listEditor.Memo1->clear();
    // With the text cleared the same button just closes.
    listEditor.RxSpeedButton1->click();
    EXPECT_FALSE(listEditor.isVisible());
}

} // namespace
