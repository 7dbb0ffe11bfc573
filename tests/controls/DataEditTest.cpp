/*
 * Tests the data-aware one-line edit, the text label, the status label and the memo against the
 * catalogue fixture. Shown values must follow every move, insert, cancel, close and open of the
 * table. Typing starts editing, or inserting when the table is empty. Typed text reaches the field
 * only when the edit is left or the record is posted, and cancel and Esc bring back the stored
 * value. Typing is blocked for a read-only edit, a source without autoEdit and a closed table. An
 * out-of-range number is reported, kept in its box, and stops the post. The memo shows stored line
 * breaks as plain newlines and stores typed ones as CR LF.
 */
#include "ControlsFixture.h"

#include "controls/TDBEdit.h"
#include "controls/TDBMemo.h"
#include "controls/TDBStatusLabel.h"
#include "controls/TDBText.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>

namespace kv::test {
namespace {

class DataEditTest : public ControlsTest {
protected:
    // The edit is named after its field. Several tests create and delete edits in a loop, one for
    // each round.
    TDBEdit *addEdit(const QString &field)
    {
        auto *edit = new TDBEdit(&form);
        edit->setObjectName(field + QStringLiteral("Edit"));
        edit->setDataField(field);
        edit->setDataSource(&source);
        edit->show();
        return edit;
    }
};

TEST_F(DataEditTest, EditsLabelsAndStatusFollowEveryMoveOfTheDataSet)
{
    TDBEdit *name = addEdit(QStringLiteral("Name"));
    TDBEdit *number = addEdit(QStringLiteral("Nr"));
    auto *text = new TDBText(&form);
    text->setDataField(QStringLiteral("Art"));
    text->setDataSource(&source);
    auto *status = new TDBStatusLabel(&form);
    status->setDataSource(&source);
    struct Step {
        std::function<void()> move;
        const char *name, *number, *kind, *status;
    };
    // Delta sorts third of four records, so after the append the status shows record 3. Insert
    // gives a new record with empty edits, cancel goes back to Delta, close empties everything,
    // and open returns to Alpha.
    const Step steps[] = {
        {[] {}, "Alpha", "1", "CD-R", "Datensatz 1 von 3"},
        {[&] { table.next(); }, "Beta", "2", "", "Datensatz 2 von 3"},
        {[&] { table.last(); }, "Gamma", "3", "DVD", "Datensatz 3 von 3"},
        {[&] { table.locate(QStringLiteral("Name"), {QStringLiteral("Alpha")}); }, "Alpha", "1", "CD-R",
         "Datensatz 1 von 3"},
        {[&] { appendRecord(QStringLiteral("Delta"), 4); }, "Delta", "4", "", "Datensatz 3 von 4"},
        {[&] { table.insert(); }, "", "", "", "Datensatz neu von 4"},
        {[&] { table.cancel(); }, "Delta", "4", "", "Datensatz 3 von 4"},
        {[&] { table.close(); }, "", "", "", ""},
        {[&] { table.open(); }, "Alpha", "1", "CD-R", "Datensatz 1 von 4"},
    };
    for (const Step &step : steps) {
        step.move();
        EXPECT_EQ(name->text(), QString::fromUtf8(step.name)) << step.name;
        EXPECT_EQ(number->text(), QString::fromUtf8(step.number)) << step.name;
        EXPECT_EQ(text->text(), QString::fromUtf8(step.kind)) << step.name;
        EXPECT_EQ(status->text(), QString::fromUtf8(step.status)) << step.name;
    }
    // After last, both the record number kind and the record count kind show 4.
    status->setKind(TDBStatusLabel::RecordNumber);
    table.last();
    EXPECT_EQ(status->text(), QStringLiteral("4"));
    status->setKind(TDBStatusLabel::RecordCount);
    EXPECT_EQ(status->text(), QStringLiteral("4"));

    // A value written by code shows at once; the edit takes the field's width as its limit.
    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Epsilon"));
    EXPECT_EQ(name->text(), QStringLiteral("Epsilon"));
    EXPECT_EQ(name->maxLength(), 20);
    EXPECT_FALSE(name->modified());
}

TEST_F(DataEditTest, TypingStartsEditingAndPostStoresTheTypedText)
{
    TDBEdit *name = addEdit(QStringLiteral("Name"));
    TDBEdit *number = addEdit(QStringLiteral("Nr"));
    name->setFocus();
    // end(false) puts the cursor after "Alpha" without selecting anything, so the x is appended to
    // the name.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_TRUE(name->modified());
    EXPECT_EQ(name->text(), QStringLiteral("Alphax"));
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("42"));
    // Nothing reaches the record before it is handed over: the post does that.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Alpha"));
    table.post();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    // The record is now stored under its new name, so storedValue has to look it up as "Alphax".
    EXPECT_EQ(storedValue(QStringLiteral("Alphax"), QStringLiteral("Nr")).toInt(), 42);
    EXPECT_EQ(name->text(), QStringLiteral("Alphax"));
    EXPECT_FALSE(name->modified());
}

TEST_F(DataEditTest, LeavingTheEditHandsTheValueOverAndAMoveThenPostsIt)
{
    TDBEdit *name = addEdit(QStringLiteral("Name"));
    TDBEdit *number = addEdit(QStringLiteral("Nr"));
    // Focus changes need an active window. Moving from name to number is what hands "Omega" over
    // to the field.
    QApplication::setActiveWindow(&form);
    name->setFocus();
    table.last();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Omega"));
    number->setFocus();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Omega"));
    // Moving the table posts the record that is being edited. Gamma's Nr, 3, is then found under
    // the new name, and the edit shows Alpha.
    table.first();
    EXPECT_EQ(storedValue(QStringLiteral("Omega"), QStringLiteral("Nr")).toInt(), 3);
    EXPECT_EQ(name->text(), QStringLiteral("Alpha"));
}

TEST_F(DataEditTest, CancelAndEscBringBackTheStoredValue)
{
    TDBEdit *name = addEdit(QStringLiteral("Name"));
    // The typing puts the table into Edit. cancel then throws the typed text away, and nothing is
    // stored.
    QTest::keyClicks(name, QStringLiteral("zzz"));
    table.cancel();
    EXPECT_EQ(name->text(), QStringLiteral("Alpha"));
    EXPECT_FALSE(name->modified());
    EXPECT_EQ(storedValue(QStringLiteral("Alpha"), QStringLiteral("Nr")).toInt(), 1);

    QTest::keyClicks(name, QStringLiteral("q"));
    // Esc resets only the edit, not the table; the later post stores the unchanged record.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("Alpha"));
    EXPECT_FALSE(name->modified());
    table.post(); // still editing, nothing changed
    EXPECT_EQ(storedValue(QStringLiteral("Alpha"), QStringLiteral("Nr")).toInt(), 1);
}

TEST_F(DataEditTest, TypingIntoAnEmptyTableInsertsAndKeepsWhatWasTyped)
{
    // All records are deleted first, so the typing has no record to edit and must insert one.
    table.first();
    while (!table.isEmpty())
        table.deleteRecord();
    TDBEdit *name = addEdit(QStringLiteral("Name"));
    QTest::keyClicks(name, QStringLiteral("Neu"));
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_EQ(name->text(), QStringLiteral("Neu"));
    table.post();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(storedValue(QStringLiteral("Neu"), QStringLiteral("Name")).toString(), QStringLiteral("Neu"));
}

TEST_F(DataEditTest, NoTypingWhereTheValueMayNotChange)
{
    struct Case {
        const char *what;
        std::function<void(TDBEdit &)> arrange;
    };
    const Case cases[] = {
        {"read-only edit", [](TDBEdit &edit) { edit.setReadOnlyField(true); }},
        {"source without autoEdit", [&](TDBEdit &) { source.setAutoEdit(false); }},
        {"closed table", [&](TDBEdit &) { table.close(); }},
    };
    // Each case builds a fresh edit and types one letter, which must change nothing. Afterwards
    // the edit is deleted and autoEdit is turned back on and the table opened again, so the next
    // case starts from the same state.
    for (const Case &c : cases) {
        TDBEdit *name = addEdit(QStringLiteral("Name"));
        c.arrange(*name);
        const QString before = name->text();
        QTest::keyClicks(name, QStringLiteral("x"));
        EXPECT_EQ(name->text(), before) << c.what;
        EXPECT_FALSE(name->modified()) << c.what;
        EXPECT_NE(table.state(), DataSetState::Edit) << c.what;
        delete name;
        source.setAutoEdit(true);
        table.open();
    }
}

// Letters never reach a number box. A number out of the field's range is reported under the field's
// label when the box is left or at the post; it stays in the box, which keeps the focus, and the post is
// stopped, until the user corrects it.
TEST_F(DataEditTest, ANumberBoxKeepsARefusedValueUntilItIsCorrected)
{
    // The message must use this label rather than the field name.
    table.setDisplayLabel(QStringLiteral("Nr"), QStringLiteral("Datenträger-Nr."));
    for (const bool atPost : {false, true}) {
        ScriptedDialogs dialogs;
        dialogs.expectExactBox(
            MessageBoxKind::ApplicationError,
            engineMessages::outOfRange(40000, QStringLiteral("Datenträger-Nr."), -32768, 32767),
            MessageBoxButton::Ok);
        TDBEdit *number = addEdit(QStringLiteral("Nr"));
        TDBEdit *name = addEdit(QStringLiteral("Name"));
        QApplication::setActiveWindow(&form);
        number->setFocus();
        number->selectAll();
        // Letters and the underscore never reach the box, which leaves 40000. That is above the
        // small integer maximum of 32767.
        QTest::keyClicks(number, QStringLiteral("4a0x00_0"));
        EXPECT_EQ(number->text(), QStringLiteral("40000"));
        // The same refusal is checked on two paths. In one the box is left, and it keeps the
        // focus. In the other the post throws Abort after the box is shown. Either way exactly one
        // message appears, and the value stays in the box.
        if (atPost) {
            EXPECT_THROW(table.post(), Abort);
        } else {
            name->setFocus();
            EXPECT_EQ(QApplication::focusWidget(), number);
        }
        EXPECT_EQ(number->text(), QStringLiteral("40000")) << atPost;
        EXPECT_TRUE(number->modified());
        EXPECT_EQ(table.state(), DataSetState::Edit) << atPost;
        EXPECT_EQ(dialogs.boxes().size(), 1) << atPost;

        // A valid number clears the refusal, and the post stores -12 for Alpha.
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("-12"));
        table.post();
        EXPECT_EQ(storedValue(QStringLiteral("Alpha"), QStringLiteral("Nr")).toInt(), -12);
        delete number;
        delete name;
    }
}

// Esc gives up a refused number and shows the stored one again.
TEST_F(DataEditTest, EscResetsARefusedNumber)
{
    ScriptedDialogs dialogs;
    // 99999 is out of range, so the post is refused with a box.
    dialogs.expectBox(MessageBoxKind::ApplicationError, QStringLiteral("99999"), MessageBoxButton::Ok);
    TDBEdit *number = addEdit(QStringLiteral("Nr"));
    QApplication::setActiveWindow(&form);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("99999"));
    EXPECT_THROW(table.post(), Abort);
    // Esc gives up the refused text, and the box shows the stored 1 again. The post that follows
    // stores 1.
    QTest::keyClick(number, Qt::Key_Escape);
    EXPECT_EQ(number->text(), QStringLiteral("1"));
    EXPECT_FALSE(number->modified());
    table.post();
    EXPECT_EQ(storedValue(QStringLiteral("Alpha"), QStringLiteral("Nr")).toInt(), 1);
}

TEST_F(DataEditTest, MemoShowsStoredLinesAndStoresWhatWasTypedWithCrLf)
{
    table.edit();
    // The stored text mixes CR LF and a bare LF, yet the memo shows both as plain line breaks.
    table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("eins\r\nzwei\ndrei"));
    table.post();
    auto *memo = new TDBMemo(&form);
    memo->setDataField(QStringLiteral("Memo"));
    memo->setDataSource(&source);
    memo->setScrollBars(TDBMemo::ssBoth);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("eins\nzwei\ndrei"));
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    table.next();
    EXPECT_EQ(memo->toPlainText(), QString());

    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("neu"));
    // A typed Return shows as a plain line break in the memo and is stored as CR LF.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("zeile"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("neu\nzeile"));
    table.post();
    EXPECT_EQ(storedValue(QStringLiteral("Beta"), QStringLiteral("Memo")).toString(),
              QStringLiteral("neu\r\nzeile"));

    // After the post, the record stored with CR LF is the one that cancel brings back, so the
    // added "!" disappears.
    QTest::keyClicks(memo, QStringLiteral("!"));
    table.cancel();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("neu\nzeile"));
}

} // namespace
} // namespace kv::test
