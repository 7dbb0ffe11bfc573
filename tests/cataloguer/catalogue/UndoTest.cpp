/*
 * Tests the undo table: records deleted from the catalogue KV32 are copied into the window's Undo
 * table, and the undo window (TUndoForm) or "Undo FAST!" writes them back. UndoTest builds a fresh
 * catalogue file for each test with an index on Name, fills records through add, and deletes them
 * through locate and deleteRecord. Whole rows are compared as contents reads them straight from
 * the SQLite file. The tests drive the Undo1 and UndoFAST actions, pick grid rows with real mouse
 * clicks, and script the message boxes. After each command they check that the wait form Form1 is
 * gone, the tables' controls are enabled again, and the Warning control is hidden.
 */
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "components/MyDbNav97.h"
#include "controls/AnimatedImage.h"
#include "controls/TDBGrid.h"
#include "controls/TFont.h"
#include "controls/TToolbarButton97.h"
#include "engine/DataSetModel.h"
#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "platform/UserAction.h"
#include "tests/support/NamedControls.h"
#include "tests/support/PaintedRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Lets gtest print a QString in quotes when an assertion on one fails.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

const QString Name = QStringLiteral("Name");
// The exact box texts after writing back selected rows, after writing back all rows, and when no
// row is picked.
const QString SelectedBack =
    QStringLiteral("Die gewählten Datensätze wurden in die Hauptdatenbank zurückgeschrieben.");
const QString AllBack = QStringLiteral("Alle Datensätze wurden in die Hauptdatenbank zurückgeschrieben.");
const QString NothingSelected =
    QStringLiteral("Es ist kein Datensatz gewählt; es wurde nichts zurückgeschrieben. Wählen Sie die "
                   "Datensätze in der Tabelle aus (mehrere mit Strg oder Umschalt).");

// A catalogue record as a test writes it; the fields not given stay empty.
struct Record {
    QString name;
    // The default Status and medium number for records the tests name only.
    QString status = QStringLiteral("Original");
    int medium = 1;
    // An empty memo or picture is not written, so that field stays empty.
    QString memo = {};
    QByteArray picture = {};
};

// A main window with a catalogue opened directly through the engine, as the open command leaves it.
class UndoTest : public kv::test::IsolatedTest {
protected:
    void SetUp() override
    {
        // The data path is set before the window is built.
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
        openCatalogue(true);
    }
    void TearDown() override
    {
        // The window is destroyed first, so it ends with the data path still set.
        window.reset();
        DatenbankPfad.clear();
    }

    // With primaryIndex the table is opened exclusively once to add the index on Name, which the
    // tests treat as the primary index, and then reopened shared.
    void openCatalogue(bool primaryIndex)
    {
        kv::Table &table = window->KV32;
        table.close();
        table.setTableName(env.workDir() + QStringLiteral("katalog.db"));
        table.createTable();
        if (primaryIndex) {
            table.setExclusive(true);
            table.open();
            table.addIndex({QString(), {Name}, true, true, false});
            table.close();
            table.setExclusive(false);
        }
        table.open();
        // The commands act only on an open catalogue, so the flag is set as the open command
        // would.
        window->state().setCatalogueOpen(true);
    }

    // Fills every catalogue field from the medium number, so records differ in many columns:
    // medium 7 gives "CD 7", von 8, Serien_Nr "1A2B0007", Freier_Speicher "7000" and a time ending
    // ":7".
    void add(const Record &record)
    {
        kv::Table &table = window->KV32;
        table.append();
        table.fieldByName(Name).setAsString(record.name);
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(record.medium);
        table.fieldByName(QStringLiteral("Datentraeger"))
            .setAsString(QStringLiteral("CD %1").arg(record.medium));
        table.fieldByName(QStringLiteral("Datentraeger_Anzahl")).setAsInteger(1);
        table.fieldByName(QStringLiteral("von")).setAsInteger(record.medium + 1);
        table.fieldByName(QStringLiteral("Laufwerk")).setAsString(QStringLiteral("E"));
        table.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("DISK"));
        table.fieldByName(QStringLiteral("Serien_Nr"))
            .setAsString(QStringLiteral("1A2B%1").arg(record.medium, 4, 10, QLatin1Char('0')));
        table.fieldByName(QStringLiteral("Gesamte_Groesse")).setAsString(QStringLiteral("650000000"));
        table.fieldByName(QStringLiteral("Freier_Speicher"))
            .setAsString(QString::number(record.medium * 1000));
        table.fieldByName(QStringLiteral("Status")).setAsString(record.status);
        table.fieldByName(QStringLiteral("Datum_Uhrzeit"))
            .setAsString(QStringLiteral("5.3.1999 -- 14:7:%1").arg(record.medium));
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Spiele"));
        if (!record.memo.isEmpty())
            table.fieldByName(QStringLiteral("Memo")).setAsString(record.memo);
        if (!record.picture.isEmpty())
            table.fieldByName(QStringLiteral("Grafik")).setAsBytes(record.picture);
        table.post();
    }

    // Deletes the catalogue record of that name as every deleting command does.
    void remove(const QString &name)
    {
        kv::Table &table = window->KV32;
        // Fails the test if no record has that name.
        ASSERT_TRUE(table.locate(Name, {name})) << name.toStdString();
        table.deleteRecord();
    }

    // Every column of every record as the table's file holds it, by name: read straight from the file
    // (the table is closed for it and opened again), so no field list of the program can hide one.
    static QMap<QString, QVariantList> contents(kv::Table &table)
    {
        // The table is closed so the file is read without the engine. Rows are keyed by the first
        // column's text, so two rows with the same text there would give one entry.
        table.close();
        QMap<QString, QVariantList> rows;
        {
            kv::SqliteConnection file(table.filePath(), kv::SqliteConnection::Mode::ReadWrite);
            kv::SqliteStatement all(file, QStringLiteral("SELECT * FROM records"));
            while (all.step()) {
                QVariantList values;
                for (int column = 0; column < all.columnCount(); ++column)
                    values.append(all.column(column));
                rows.insert(values.value(0).toString(), values);
            }
        }
        table.open();
        return rows;
    }
    // Writes a column of the named record straight into the closed catalogue file, past the engine's
    // field rules, as another program may have written it.
    void storeRaw(const QString &name, const QString &column, const QVariant &value)
    {
        kv::Table &table = window->KV32;
        table.close();
        {
            kv::SqliteConnection file(table.filePath(), kv::SqliteConnection::Mode::ReadWrite);
            kv::SqliteStatement update(
                file, QStringLiteral("UPDATE records SET \"%1\" = ? WHERE ifnull(Name, '') = ?").arg(column));
            update.bindAll({value, name});
            update.step();
        }
        table.open();
    }

    // Walks from the first record to eof, so the catalogue's cursor is moved.
    QStringList catalogueNames() const
    {
        QStringList names;
        kv::Table &table = window->KV32;
        for (table.first(); !table.eof(); table.next())
            names.append(table.fieldByName(Name).asString());
        return names;
    }

    // Gives an empty string when no record has that name, and moves the cursor.
    QString status(const QString &name) const
    {
        kv::Table &table = window->KV32;
        return table.locate(Name, {name}) ? table.fieldByName(QStringLiteral("Status")).asString()
                                          : QString();
    }

    // Two digits for Undo1 and UndoFAST, where 1 means enabled: "11" both on, "00" both off.
    QString menuState() const
    {
        return QStringLiteral("%1%2").arg(window->Undo1->isEnabled()).arg(window->UndoFAST->isEnabled());
    }

    // Undo1 is enabled first, so the trigger reaches the action whatever the undo table holds. The
    // window it opens is read from the global UndoForm.
    TUndoForm *openUndoWindow()
    {
        window->Undo1->setEnabled(true);
        EXPECT_TRUE(kv::test::triggerNamed(window.get(), QStringLiteral("Undo1")));
        return UndoForm;
    }

    kv::TDBGrid *grid() const { return UndoForm->findChild<kv::TDBGrid *>(QStringLiteral("RxDBGrid1")); }

    // A user's click on a grid row, with Ctrl to add it to the selection.
    void clickRow(int row, Qt::KeyboardModifiers modifiers)
    {
        kv::TDBGrid *rows = grid();
        const QRect cell = rows->visualRect(rows->dataModel()->index(row, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

TEST_F(UndoTest, DeletedRecordsAreCopiedWhole)
{
    // The memo holds CRLF, and the picture holds a NUL byte, to show that both are copied byte for
    // byte.
    add({QStringLiteral("Alpha"), QStringLiteral("neu"), 1, QStringLiteral("Notiz\r\nzwei"),
         QByteArray("\x89PNG\0x", 6)});
    add({QStringLiteral("Beta")});
    // A 5000-byte picture.
    add({QStringLiteral("Gamma"), QStringLiteral("alt"), 7, QStringLiteral("Gamma-Notiz"),
         QByteArray(5000, '\x7f')});
    const QMap<QString, QVariantList> before = contents(window->KV32);
    // No deletions yet, so both undo menu items are disabled; the first deletion enables both.
    EXPECT_EQ(menuState(), "00");

    remove(QStringLiteral("Gamma"));
    EXPECT_EQ(menuState(), "11");
    remove(QStringLiteral("Alpha"));

    EXPECT_EQ(catalogueNames(), QStringList{QStringLiteral("Beta")});
    const QMap<QString, QVariantList> undone = contents(window->Undo);
    // Whole rows equal, every column included, as the file holds them before and after.
    ASSERT_EQ(undone.keys(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    EXPECT_EQ(undone.value(QStringLiteral("Alpha")), before.value(QStringLiteral("Alpha")));
    EXPECT_EQ(undone.value(QStringLiteral("Gamma")), before.value(QStringLiteral("Gamma")));
    ASSERT_TRUE(window->Undo.locate(Name, {QStringLiteral("Gamma")}));
    EXPECT_EQ(window->Undo.fieldByName(QStringLiteral("Grafik")).asBytes().size(), 5000);
}

// Which deletions the undo table takes as recorded already. Only an identical copy does: a record
// whose texts merely begin with the deleted ones, or differ in case, is another record, and skipping
// its deletion would make it impossible to write back.
struct MatchCase {
    const char *title;
    // Deleted first and so already in the undo table when deleted is removed.
    Record stored;  // deleted first
    Record deleted; // deleted afterwards
    int undoRecords;
};

void PrintTo(const MatchCase &match, std::ostream *out)
{
    *out << match.title;
}

class UndoMatch : public UndoTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(UndoMatch, DecidesWhetherTheDeletionIsRecorded)
{
    const MatchCase &match = GetParam();
    add(match.stored);
    remove(match.stored.name);
    add(match.deleted);
    remove(match.deleted.name);
    // One undo record when the second deletion counts as already recorded, two when it is stored
    // as another record.
    EXPECT_EQ(window->Undo.recordCount(), match.undoRecords);
    EXPECT_TRUE(catalogueNames().isEmpty());
    // Whatever was deleted last can be written back as it was.
    ASSERT_TRUE(window->Undo.locate(Name, {match.deleted.name}));
    EXPECT_EQ(window->Undo.fieldByName(QStringLiteral("Status")).asString(), match.deleted.status);
    EXPECT_EQ(window->Undo.fieldByName(QStringLiteral("Memo")).asString(), match.deleted.memo);
}

// In "identical but for the memo" the table still holds one record, and the memo check shows it
// then carries the later deletion's memo.
const MatchCase MatchCases[] = {
    {"identical", {QStringLiteral("Doom")}, {QStringLiteral("Doom")}, 1},
    {"identical but for the memo",
     {QStringLiteral("Doom"), QStringLiteral("Original"), 1, QStringLiteral("alt")},
     {QStringLiteral("Doom"), QStringLiteral("Original"), 1, QStringLiteral("neu")},
     1},
    {"name is a longer one's beginning", {QStringLiteral("Doom II")}, {QStringLiteral("Doom")}, 2},
    {"name in other case", {QStringLiteral("DOOM")}, {QStringLiteral("doom")}, 2},
    {"other medium number",
     {QStringLiteral("Doom II"), QStringLiteral("Original"), 1},
     {QStringLiteral("Doom"), QStringLiteral("Original"), 2},
     2},
};

INSTANTIATE_TEST_SUITE_P(Deletions, UndoMatch, ::testing::ValuesIn(MatchCases),
                         [](const auto &info) { return std::to_string(info.index); });

// The first Doom is in the undo table; a second Doom with another Status cannot be stored there.
TEST_F(UndoTest, NameHeldWithOtherValuesRefusesTheDeletionAndLeavesTheUndoTableUsable)
{
    add({QStringLiteral("Doom"), QStringLiteral("erste")});
    remove(QStringLiteral("Doom"));
    add({QStringLiteral("Doom"), QStringLiteral("zweite")});
    add({QStringLiteral("Quake")});
    window->KV32.locate(Name, {QStringLiteral("Doom")});
    // The deletion throws KeyViolation and the catalogue keeps the record.
    EXPECT_THROW(window->KV32.deleteRecord(), kv::KeyViolation);
    EXPECT_EQ(catalogueNames(), (QStringList{QStringLiteral("Doom"), QStringLiteral("Quake")}));
    // The undo table is left browsing, not halfway into an insert, so the next deletion can still
    // be recorded.
    EXPECT_EQ(window->Undo.state(), kv::DataSetState::Browse);

    remove(QStringLiteral("Quake"));
    // Quake is the second undo record.
    EXPECT_EQ(window->Undo.recordCount(), 2);
}

TEST_F(UndoTest, WithoutTheUndoTableNothingIsDeleted)
{
    add({QStringLiteral("Doom")});
    // With the undo table closed, the deletion cannot be recorded and throws kv::Error.
    window->Undo.close();
    window->KV32.first();
    EXPECT_THROW(window->KV32.deleteRecord(), kv::Error);
    EXPECT_EQ(catalogueNames(), QStringList{QStringLiteral("Doom")});
}

TEST_F(UndoTest, UndoFastBringsEverythingBackAndReplacesARecordEnteredAgain)
{
    add({QStringLiteral("Alpha"), QStringLiteral("alt"), 1, QStringLiteral("Notiz"),
         QByteArray("GIF89a", 6)});
    add({QStringLiteral("Beta")});
    add({QStringLiteral("Gamma")});
    const QMap<QString, QVariantList> before = contents(window->KV32);
    remove(QStringLiteral("Alpha"));
    remove(QStringLiteral("Beta"));
    // Alpha is entered again with another Status before writing back.
    add({QStringLiteral("Alpha"), QStringLiteral("neu eingegeben")});

    dialogs.expectExactBox(kv::MessageBoxKind::Notice, AllBack, kv::MessageBoxButton::Ok);
    EXPECT_TRUE(kv::test::triggerNamed(window.get(), QStringLiteral("UndoFAST")));

    // The catalogue equals the first state: the old Alpha replaced the re-entered one and Beta
    // came back.
    EXPECT_EQ(contents(window->KV32), before);
    EXPECT_EQ(window->Undo.recordCount(), 0);
    EXPECT_EQ(menuState(), "00");
    // The wait form is gone.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(window->KV32.controlsDisabled());
    EXPECT_FALSE(window->Undo.controlsDisabled());
    EXPECT_FALSE(window->Warning->isVisible());
}

// Records the program would not make itself, with an empty Name or one longer than the field (written
// by another program), come back from both ways of undo exactly as they were.
struct OddNameCase {
    const char *title;
    // Written straight into the file: an empty name is stored as NULL.
    QString name;
    bool selectedRows; // written back from the undo window, else with "Undo FAST!"
};

void PrintTo(const OddNameCase &c, std::ostream *out)
{
    *out << c.title;
}

class OddNames : public UndoTest, public ::testing::WithParamInterface<OddNameCase> {};

TEST_P(OddNames, ComeBackUnchanged)
{
    const OddNameCase &c = GetParam();
    add({QStringLiteral("Beta")});
    add({QStringLiteral("Platzhalter"), QStringLiteral("besonders"), 4, QStringLiteral("Notiz"),
         QByteArray("BM", 2)});
    // Replaces Platzhalter's name by the odd one, past the engine.
    storeRaw(QStringLiteral("Platzhalter"), Name, c.name.isEmpty() ? QVariant() : QVariant(c.name));
    const QMap<QString, QVariantList> before = contents(window->KV32);
    ASSERT_EQ(before.size(), 2);

    // The odd name cannot be located, so the record is found by its Status.
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Status"), {QStringLiteral("besonders")}));
    window->KV32.deleteRecord();
    ASSERT_EQ(catalogueNames(), QStringList{QStringLiteral("Beta")});
    if (c.selectedRows) {
        TUndoForm *form = openUndoWindow();
        clickRow(0, Qt::NoModifier);
        dialogs.expectExactBox(kv::MessageBoxKind::Notice, SelectedBack, kv::MessageBoxButton::Ok);
        form->RxSpeedButton2Click();
    } else {
        dialogs.expectExactBox(kv::MessageBoxKind::Notice, AllBack, kv::MessageBoxButton::Ok);
        window->UndoFASTClick();
    }
    // The written-back record is identical in every column, NULL or over-long name included.
    EXPECT_EQ(contents(window->KV32), before);
}

const OddNameCase OddNameCases[] = {
    {"EmptyNameUndoFast", QString(), false},
    {"EmptyNameSelected", QString(), true},
    {"OverLongNameUndoFast", QString(300, QLatin1Char('x')), false},
    {"OverLongNameSelected", QString(300, QLatin1Char('y')), true},
};

INSTANTIATE_TEST_SUITE_P(Records, OddNames, ::testing::ValuesIn(OddNameCases),
                         [](const auto &info) { return std::string(info.param.title); });

// "Undo FAST!" copies first and posts the record being entered afterwards: a pending record under a
// name the catalogue already holds (or gets back) stays pending, and everything is written back.
TEST_F(UndoTest, UndoFastCopiesFirstAndLeavesAPendingDuplicatePending)
{
    // Two rounds: a pending name already in the catalogue (Beta) and one that writing back
    // restores (Alpha).
    for (const char *pending : {"Beta", "Alpha"}) {
        SCOPED_TRACE(pending);
        add({QStringLiteral("Alpha"), QStringLiteral("alt"), 1, QStringLiteral("Notiz")});
        add({QStringLiteral("Beta")});
        const QMap<QString, QVariantList> before = contents(window->KV32);
        remove(QStringLiteral("Alpha"));
        window->KV32.append();
        window->KV32.fieldByName(Name).setAsString(QLatin1String(pending));
        window->KV32.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("getippt"));

        dialogs.expectExactBox(kv::MessageBoxKind::Notice, AllBack, kv::MessageBoxButton::Ok);
        window->UndoFASTClick();

        // The pending record stays in insert state with the typed values, since its post comes
        // after the copy.
        ASSERT_EQ(window->KV32.state(), kv::DataSetState::Insert);
        EXPECT_EQ(window->KV32.fieldByName(Name).asString(), QLatin1String(pending));
        EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("getippt"));
        // Dropping the pending record leaves exactly the written-back catalogue.
        window->KV32.cancel();
        EXPECT_EQ(contents(window->KV32), before);
        EXPECT_EQ(window->Undo.recordCount(), 0);
        // The next round starts on a catalogue made anew.
        openCatalogue(true);
    }
}

// A pending record with a new name is posted after the copy.
TEST_F(UndoTest, UndoFastPostsAPendingNewRecordAfterTheCopy)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    window->KV32.append();
    window->KV32.fieldByName(Name).setAsString(QStringLiteral("Neu"));
    dialogs.expectExactBox(kv::MessageBoxKind::Notice, AllBack, kv::MessageBoxButton::Ok);
    window->UndoFASTClick();
    // The pending Neu was posted after the copy.
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(catalogueNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Neu")}));
}

TEST_F(UndoTest, UndoFastFailureIsReportedAndEverythingIsReleased)
{
    openCatalogue(false); // without the primary index the batch cannot match names
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    // The window is shown so the wait box and controls really appear before the failure.
    window->show();

    dialogs.expectBox(kv::MessageBoxKind::Error, QStringLiteral("Fehler beim Zurückschreiben der Daten: "),
                      kv::MessageBoxButton::Cancel);
    window->UndoFASTClick();

    ASSERT_EQ(dialogs.boxes().size(), 1);
    // The box text is the fixed start followed by the engine's message for a missing primary
    // index.
    EXPECT_EQ(dialogs.boxes().front().text, QStringLiteral("Fehler beim Zurückschreiben der Daten: ") +
                                                kv::engineMessages::noPrimaryIndex());
    // The undo record is kept after a failed write back.
    EXPECT_EQ(window->Undo.recordCount(), 1);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(window->KV32.controlsDisabled());
    EXPECT_FALSE(window->Undo.controlsDisabled());
    EXPECT_FALSE(window->Warning->isVisible());
}

TEST_F(UndoTest, WritingBackDoesNothingWithoutACatalogueOrDuringTheTreeBuild)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    TUndoForm *form = openUndoWindow();
    clickRow(0, Qt::NoModifier);
    // First round: no catalogue. Second round: a catalogue open while the tree build runs. Neither
    // command shows a box or moves a record.
    for (const bool treeBuild : {false, true}) {
        window->state().setCatalogueOpen(treeBuild);
        window->state().setTreeBuildRunning(treeBuild);
        window->UndoFASTClick();
        form->RxSpeedButton2Click();
        EXPECT_TRUE(dialogs.boxes().isEmpty());
        EXPECT_EQ(window->Undo.recordCount(), 1);
        EXPECT_TRUE(catalogueNames().isEmpty());
    }
}

TEST_F(UndoTest, UndoOfSelectedRowsAppendsMissingNamesAndKeepsTheUndoRecords)
{
    add({QStringLiteral("Alpha"), QStringLiteral("alt"), 1, QStringLiteral("Notiz A"),
         QByteArray("BM\x01\x02", 4)});
    add({QStringLiteral("Beta")});
    add({QStringLiteral("Gamma"), QStringLiteral("alt"), 3, QStringLiteral("Notiz G")});
    add({QStringLiteral("Delta")});
    const QMap<QString, QVariantList> before = contents(window->KV32);
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        remove(QLatin1String(name));
    // Gamma is entered again, with another Status.
    add({QStringLiteral("Gamma"), QStringLiteral("neu eingegeben")});

    TUndoForm *form = openUndoWindow();
    ASSERT_NE(form, nullptr);
    // Rows in name order: Alpha, Beta, Gamma. The user picks Alpha and Gamma.
    clickRow(0, Qt::NoModifier);
    clickRow(2, Qt::ControlModifier);
    ASSERT_EQ(grid()->selectedCount(), 2);
    // The undo table's cursor is put on Beta, which is not selected; the write back must go by the
    // selection and leave the cursor there.
    window->Undo.locate(Name, {QStringLiteral("Beta")});

    dialogs.expectExactBox(kv::MessageBoxKind::Notice, SelectedBack, kv::MessageBoxButton::Ok);
    QTest::mouseClick(kv::test::findNamed<QToolButton>(form, QStringLiteral("RxSpeedButton2")),
                      Qt::LeftButton);

    const QMap<QString, QVariantList> after = contents(window->KV32);
    // Beta was not picked; Delta is untouched; Alpha is back whole.
    EXPECT_EQ(after.keys(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(after.value(QStringLiteral("Alpha")), before.value(QStringLiteral("Alpha")));
    // The missing Alpha was appended, while Gamma keeps the re-entered record and is not replaced
    // as "Undo FAST!" would replace it.
    EXPECT_EQ(status(QStringLiteral("Gamma")), QStringLiteral("neu eingegeben"));
    // All three undo records stay, the written-back ones included.
    EXPECT_EQ(window->Undo.recordCount(), 3);
    EXPECT_EQ(window->Undo.fieldByName(Name).asString(), QStringLiteral("Beta"));
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(window->Undo.controlsDisabled());

    // Deleting a written-back record again finds its undo record in place and stores nothing new.
    remove(QStringLiteral("Alpha"));
    EXPECT_EQ(window->Undo.recordCount(), 3);
}

TEST_F(UndoTest, UndoWithoutSelectionSaysSoAndChangesNothing)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    TUndoForm *form = openUndoWindow();
    // The selection is emptied, so the button finds nothing picked.
    grid()->clearSelectedRows();
    dialogs.expectExactBox(kv::MessageBoxKind::Notice, NothingSelected, kv::MessageBoxButton::Ok);
    form->RxSpeedButton2Click();
    EXPECT_TRUE(catalogueNames().isEmpty());
    EXPECT_EQ(Form1, nullptr);
}

// The row that looks selected is the one written back: the current row the navigator moved to is not
// drawn selected, as "Undo" takes only the rows picked in the grid.
TEST_F(UndoTest, WhatLooksSelectedIsWrittenBack)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        add({QLatin1String(name)});
        remove(QLatin1String(name));
    }
    TUndoForm *form = openUndoWindow();
    ASSERT_NE(form, nullptr);
    // The rows the grid paints as selected.
    auto painted = [this] {
        QList<int> rows;
        for (int row = 0; row < grid()->dataModel()->rowCount(); ++row)
            if (kv::test::paintedSelected(*grid(), row))
                rows.append(row);
        return rows;
    };
    auto *navigator = kv::test::findNamed<kv::TMyDBNavigator97>(form, QStringLiteral("DBNUndo"));
    ASSERT_NE(navigator, nullptr);
    // Moves the current row to the last record; no row may look selected after it.
    navigator->button(kv::nav97::nbLast97)->click();
    EXPECT_EQ(painted(), QList<int>());
    dialogs.expectExactBox(kv::MessageBoxKind::Notice, NothingSelected, kv::MessageBoxButton::Ok);
    QTest::mouseClick(kv::test::findNamed<QToolButton>(form, QStringLiteral("RxSpeedButton2")),
                      Qt::LeftButton);
    EXPECT_TRUE(catalogueNames().isEmpty());

    // A click on the middle row selects Beta alone, and Beta alone is written back.
    clickRow(1, Qt::NoModifier);
    EXPECT_EQ(painted(), QList<int>{1});
    dialogs.expectExactBox(kv::MessageBoxKind::Notice, SelectedBack, kv::MessageBoxButton::Ok);
    QTest::mouseClick(kv::test::findNamed<QToolButton>(form, QStringLiteral("RxSpeedButton2")),
                      Qt::LeftButton);
    EXPECT_EQ(catalogueNames(), QStringList{QStringLiteral("Beta")});
}

TEST_F(UndoTest, UndoOfSelectedRowsFailureReleasesTheWaitBoxAndTheControls)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    TUndoForm *form = openUndoWindow();
    clickRow(0, Qt::NoModifier);
    window->KV32.close(); // the catalogue gone underneath
    // The failure goes on to the application's error box, as the event loop's guard shows it.
    dialogs.expectExactBox(kv::MessageBoxKind::ApplicationError, kv::engineMessages::notActive(),
                           kv::MessageBoxButton::Ok);
    // runUserAction gives false because the command failed with the catalogue closed.
    EXPECT_FALSE(kv::runUserAction([form] { form->RxSpeedButton2Click(); }));
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(window->Undo.controlsDisabled());
    // The undo record is not lost by the failure.
    EXPECT_EQ(window->Undo.recordCount(), 1);
}

TEST_F(UndoTest, UndoStepEmptiesTheTableAndDisablesTheMenuItems)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    ASSERT_EQ(menuState(), "11");
    // Empties the undo table and leaves it open.
    window->UndoStep();
    EXPECT_TRUE(window->Undo.active());
    EXPECT_EQ(window->Undo.recordCount(), 0);
    EXPECT_EQ(menuState(), "00");

    // A table that cannot be emptied is passed over in silence.
    window->Undo.close();
    // With the file deleted the table cannot be emptied, and the step stays silent with both items
    // disabled.
    kv::Table::deleteTableFile(window->Undo.filePath());
    window->UndoStep();
    EXPECT_FALSE(window->Undo.active());
    EXPECT_EQ(menuState(), "00");
}

TEST_F(UndoTest, TheWindowIsMadeOnceAndHiddenByItsCloseButtons)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        add({QLatin1String(name)});
        remove(QLatin1String(name));
    }
    window->show();
    TUndoForm *form = openUndoWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Undo Tabelle"));
    EXPECT_EQ(form->size(), QSize(541, 409));
    // The undo window belongs to the main window.
    EXPECT_EQ(form->parent(), window.get());
    EXPECT_TRUE(form->isVisible());

    auto *navigator = kv::test::findNamed<kv::TMyDBNavigator97>(form, QStringLiteral("DBNUndo"));
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->visibleButtonsMask(), 527);
    EXPECT_EQ(navigator->button(kv::nav97::nbNext97)->hint(), QStringLiteral("Nächster"));
    EXPECT_EQ(navigator->button(kv::nav97::nbRefresh97)->hint(), QStringLiteral("Refresh"));
    navigator->button(kv::nav97::nbLast97)->click();
    // The navigator moves the undo table itself: its last record is Gamma.
    EXPECT_EQ(window->Undo.fieldByName(Name).asString(), QStringLiteral("Gamma"));

    kv::TDBGrid *rows = grid();
    EXPECT_TRUE(rows->hasOption(kv::TDBGrid::dgRowSelect));
    EXPECT_TRUE(rows->hasOption(kv::TDBGrid::dgMultiSelect));
    EXPECT_TRUE(rows->hasOption(kv::TDBGrid::dgTitles));
    EXPECT_TRUE(rows->hasOption(kv::TDBGrid::dgIndicator));
    EXPECT_TRUE(rows->titleFont()->style().testFlag(kv::ctl::fsBold));
    EXPECT_EQ(rows->titleFont()->color(), QColor(Qt::blue));
    // 13 columns, with Name (titled "Programmname") first and Kategorie last.
    ASSERT_EQ(rows->columns().size(), 13);
    EXPECT_EQ(rows->column(0).fieldName, QStringLiteral("Name"));
    EXPECT_EQ(rows->column(0).width, 300);
    EXPECT_EQ(rows->column(2).width, 200);
    EXPECT_EQ(rows->column(3).width, 100);
    EXPECT_EQ(rows->column(12).fieldName, QStringLiteral("Kategorie"));
    EXPECT_EQ(rows->dataModel()->rowCount(), 3);
    EXPECT_EQ(rows->columnTitle(0), QStringLiteral("Programmname"));

    clickRow(0, Qt::NoModifier);
    clickRow(2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Escape in the grid hides the window.
    QTest::keyClick(rows, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    EXPECT_TRUE(kv::test::triggerNamed(window.get(), QStringLiteral("Undo1")));
    // Opening again gives the same window, still with the two rows picked.
    EXPECT_EQ(UndoForm, form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rows->selectedCount(), 2);

    // The close button hides the window too.
    EXPECT_TRUE(kv::test::triggerNamed(form, QStringLiteral("RxSpeedButton1")));
    EXPECT_FALSE(form->isVisible());
    form->showMinimized();
    EXPECT_TRUE(kv::test::triggerNamed(window.get(), QStringLiteral("Undo1")));
    // Opening again restores a minimized window.
    EXPECT_FALSE(form->isMinimized());
    // Only one undo window was ever made.
    EXPECT_EQ(window->findChildren<TUndoForm *>().size(), 1);
}

TEST_F(UndoTest, HelpButtonOpensItsPage)
{
    // The opener variable is saved here and restored at the end of the test.
    const QByteArray saved = qgetenv("KV32_SHELL_OPENER");
    const QString log = env.workDir() + QStringLiteral("opened.log");
    // A script that appends the path it is asked to open to the log.
    const QString opener = env.writeFile(QStringLiteral("opener.sh"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" +
                                                                          QFile::encodeName(log) + "'\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
    qputenv("KV32_SHELL_OPENER", QFile::encodeName(opener));
    // The help page must exist; an empty file is enough.
    const QString page = env.programDir() + QStringLiteral("hilfe/b_undo.html");
    QDir().mkpath(env.programDir() + QStringLiteral("hilfe"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TUndoForm *form = openUndoWindow();
    EXPECT_TRUE(kv::test::triggerNamed(form, QStringLiteral("RxSpeedButton3")));
    // Waits until the script has written the log, then compares the path with the page.
    EXPECT_EQ(QString::fromUtf8(kv::test::readFileOnceWritten(log)).trimmed(), page);
    if (saved.isNull())
        qunsetenv("KV32_SHELL_OPENER");
    else
        qputenv("KV32_SHELL_OPENER", saved);
}

TEST_F(UndoTest, ClosingTheMainWindowWithTheUndoWindowOpenIsSafe)
{
    add({QStringLiteral("Alpha")});
    remove(QStringLiteral("Alpha"));
    openUndoWindow();
    clickRow(0, Qt::NoModifier);
    // Destroying the main window with the undo window open and a row picked clears UndoForm and
    // deletes Undo.db.
    window.reset();
    EXPECT_EQ(UndoForm, nullptr);
    EXPECT_FALSE(QFileInfo::exists(env.programDir() + QStringLiteral("Undo.db")));
}

} // namespace

namespace {

// Renders the undo window with a few deleted records into build/tests/png/undo.png for a look by eye. A
// tool, not a test: disabled in the suite, run by scripts/render-pictures.sh.
TEST_F(UndoTest, DISABLED_RenderPng)
{
    add({QStringLiteral("Doom"), QStringLiteral("Original"), 1});
    add({QStringLiteral("Quake"), QStringLiteral("Kopie"), 2});
    add({QStringLiteral("Ultima Underworld"), QStringLiteral("Original"), 3});
    for (const char *name : {"Doom", "Quake", "Ultima Underworld"})
        remove(QLatin1String(name));
    window->show();
    TUndoForm *form = openUndoWindow();
    clickRow(0, Qt::NoModifier);
    clickRow(2, Qt::ControlModifier);
    // A short wait lets the window paint its selection before the grab.
    QTest::qWait(50);
    // The picture goes into the build folder given by KV32_BINARY_DIR.
    const QString folder = QStringLiteral(KV32_BINARY_DIR "/tests/png/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(form->grab().toImage().save(folder + QStringLiteral("undo.png")));
}

} // namespace
