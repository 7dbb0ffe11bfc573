/*
 * Tests the record editor TProgrammdateneingeben, opened from the main window over an open
 * catalogue. Covered are its navigator, the rule that drops a record left without a name,
 * duplicate names, medium values carried into new records, the creation date stamp, sizes in words
 * with the gauge, drive information and picture loading. The fixture builds a two-record catalogue
 * and pins three drives to folders. Tests reach the editor through the global
 * Programmdateneingeben, click navigator buttons, type into the boxes and read the table's fields
 * back, with ScriptedDialogs holding each expected message box. stampText, sizeInWords and
 * usedPercent are static and are tested without a window.
 */
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/catalogue/RecordEditorHist.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "components/MyDbNav97.h"
#include "controls/TDBComboBox.h"
#include "controls/TDBEdit.h"
#include "controls/TDBImage.h"
#include "controls/TDriveComboBox.h"
#include "controls/TFilenameEdit.h"
#include "controls/TGauge.h"
#include "controls/TToolbarButton97.h"
#include "platform/DriveTable.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;
using kv::nav97::TMyNavigateBtn97;
namespace nav = kv::nav97;

// A main window with a small catalogue opened directly through the engine, and a drive table of
// pinned folders: E: a labelled medium, F: a drive without a medium, G: a medium without a label.
class RecordEditorTest : public kv::test::IsolatedTest {
public:
    // CD1 and Stick are created but Leer is not, which is what leaves F: without a medium.
    void SetUp() override
    {
        QDir().mkpath(env.workDir() + QStringLiteral("CD1"));
        QDir().mkpath(env.workDir() + QStringLiteral("Stick"));
        // %1 is the work folder, which must end in a separator, because the folder names follow it
        // directly.
        env.writeFile(QStringLiteral("drives.conf"), QStringLiteral("mounttable=no\n"
                                                                    "[E:]\nfolder=%1CD1\nlabel=SPIELE\n"
                                                                    "serial=1A2B-3C4D\n"
                                                                    "[F:]\nfolder=%1Leer\n"
                                                                    "[G:]\nfolder=%1Stick\nlabel=\n"
                                                                    "serial=0000BEEF\n")
                                                         .arg(env.workDir())
                                                         .toUtf8());
        // The drive file is written in the work folder and then moved into the configuration
        // folder; the labels and serials the editor shows in the drive tests come from it.
        QFile::rename(env.workDir() + QStringLiteral("drives.conf"),
                      env.configDir() + QStringLiteral("drives.conf"));
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();

        kv::Table &table = window->KV32;
        table.setTableName(env.dataDir() + QStringLiteral("Katalog.db"));
        table.createTable();
        table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
        table.open();
        // Anno 1602 carries the full set of medium fields that the hist test expects as
        // carry-over. Its sizes give 9 MByte (10000000 / 1048576 = 9.5), 2441 KByte (2500000 /
        // 1024 = 2441.4) and a gauge of (10000000 - 2500000) * 100 / 10000000 = 75.
        addRecord({{"Name", "Anno 1602"},
                   {"DatentraegerNr", "7"},
                   {"Datentraeger_Anzahl", "1"},
                   {"von", "3"},
                   {"Datentraeger", "CDROM"},
                   {"Status", "Standard"},
                   {"Kategorie", "Spiel, Strategie"},
                   {"Laufwerk", "e"},
                   {"Gesamte_Groesse", "10000000"},
                   {"Freier_Speicher", "2500000"}});
        // Bürostar has a total size of 0, a drive letter missing from the drive table, and no
        // medium fields. It is what Next reaches from the first record.
        addRecord(
            {{"Name", "Bürostar"}, {"DatentraegerNr", "8"}, {"Laufwerk", "q"}, {"Gesamte_Groesse", "0"}});
        // The editor opens on the record the table is on, so the tests start on Anno 1602.
        table.first();
        window->state().setCatalogueOpen(true);
    }
    void TearDown() override
    {
        window.reset();
        DatenbankPfad.clear();
    }

    // Appends, sets each field from UTF-8 text so that the ü in Bürostar survives, and posts at
    // once.
    void addRecord(const std::initializer_list<std::pair<const char *, const char *>> &values)
    {
        kv::Table &table = window->KV32;
        table.append();
        for (const auto &[field, value] : values)
            table.fieldByName(QLatin1String(field)).setAsString(QString::fromUtf8(value));
        table.post();
    }

    // Opens the editor only when the global is null, so every call in a test returns the same
    // instance.
    TProgrammdateneingeben &editor()
    {
        if (Programmdateneingeben == nullptr)
            window->EingabeItemClick();
        EXPECT_NE(Programmdateneingeben, nullptr);
        return *Programmdateneingeben;
    }
    // Clicks the real toolbar button, so the editor's own handling around navigator actions runs
    // as it does for a user.
    void press(TMyNavigateBtn97 button) { editor().MyDBNavigator971->button(button)->click(); }
    QString field(const char *name) { return window->KV32.fieldByName(QLatin1String(name)).asString(); }
    int count() { return window->KV32.recordCount(); }
    // The box takes focus first, then gets key clicks one character at a time, so the name reaches
    // the field through the box's editing path and not through setAsString.
    void typeName(const QString &name)
    {
        editor().NameEdit->setFocus();
        QTest::keyClicks(editor().NameEdit, name);
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

// Each blocked click leaves the global null; only with the catalogue open and no tree build
// running does the editor appear, on the current record.
TEST_F(RecordEditorTest, OpenedOnlyWithACatalogueAndNoTreeBuild)
{
    window->state().setCatalogueOpen(false);
    window->EingabeItemClick();
    EXPECT_EQ(Programmdateneingeben, nullptr);
    window->state().setCatalogueOpen(true);
    window->state().setTreeBuildRunning(true);
    window->EingabeItemClick();
    EXPECT_EQ(Programmdateneingeben, nullptr);
    window->state().setTreeBuildRunning(false);
    window->EingabeItemClick();
    ASSERT_NE(Programmdateneingeben, nullptr);
    EXPECT_TRUE(Programmdateneingeben->isVisible());
    EXPECT_EQ(Programmdateneingeben->windowTitle(), QStringLiteral("Programmdaten editieren"));
    EXPECT_EQ(Programmdateneingeben->NameEdit->text(), QStringLiteral("Anno 1602"));
}

// Esc hides and minimises the editor. EingabeBtnClick shows the same instance again, no longer
// minimised, and the unchanged EditorOpenTime shows that no new editor was built. The close button
// hides it too.
TEST_F(RecordEditorTest, ClosingHidesAndShowingAgainKeepsTheOneEditor)
{
    TProgrammdateneingeben *first = &editor();
    const EditorTime created = EditorOpenTime;
    QTest::keyClick(first->NameEdit, Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->windowState() & Qt::WindowMinimized);
    window->EingabeBtnClick();
    EXPECT_EQ(Programmdateneingeben, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(EditorOpenTime.second, created.second);
    first->RxSpeedButton1->click();
    EXPECT_FALSE(first->isVisible());
}

// Every visible navigator button tells what it does, by position over all eleven.
TEST_F(RecordEditorTest, NavigatorButtonsShowTheirHints)
{
    // Tooltips in the order of the TMyNavigateBtn97 values 0 to 9, which the loop casts from the
    // index.
    const char *const hints[] = {"Erster",  "Voriger", "Nächster",  "Letzter",    "Hinzufügen",
                                 "Löschen", "Edit",    "Speichern", "Rückgängig", "Refresh"};
    kv::TMyDBNavigator97 *navigator = editor().MyDBNavigator971;
    EXPECT_TRUE(navigator->showHint());
    for (int i = 0; i < 10; ++i) {
        kv::TToolbarButton97 *button = navigator->button(TMyNavigateBtn97(i));
        EXPECT_TRUE(button->isVisibleTo(navigator)) << i;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hints[i])) << i;
    }
}

// The editor's "Übersicht" shows the overview and leaves the record being entered pending, even under
// a name the catalogue holds already: only the main window's command posts it.
TEST_F(RecordEditorTest, OverviewButtonKeepsThePendingRecord)
{
    // Insert with a name the catalogue already holds. Übersicht opens the overview, not in SQL
    // mode, and leaves the table in Insert with the typed name and still two records; the final
    // cancel drops the pending record.
    TProgrammdateneingeben &form = editor();
    press(nav::nbInsert97);
    typeName(QStringLiteral("Anno 1602"));
    form.RxSpeedButton5->click();
    ASSERT_NE(DBUeber, nullptr);
    EXPECT_TRUE(DBUeber->isVisible());
    EXPECT_FALSE(window->state().OverviewSQLMode());
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Insert);
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Anno 1602"));
    EXPECT_EQ(count(), 2);
    window->KV32.cancel();
}

// What "&Informationen einholen" put into the boxes of a record only browsed is never stored: when
// editing begins the boxes show the stored values again.
TEST_F(RecordEditorTest, DriveInformationOnABrowsedRecordGivesWayWhenEditingBegins)
{
    // The record browsed is Bürostar, but the chooser is set to E:, so Infos shows E:'s label in
    // the box. Edit then shows the stored, empty values again: 0 Byte comes from Bürostar's stored
    // total of 0. The post stores no label and no serial.
    TProgrammdateneingeben &form = editor();
    press(nav::nbNext97); // Bürostar: no label, no serial number
    ASSERT_TRUE(form.DriveComboBox1->setDrive(u'e'));
    form.Infos->click();
    EXPECT_EQ(form.VolLabel->text(), QStringLiteral("SPIELE"));
    press(nav::nbEdit97);
    ASSERT_EQ(window->KV32.state(), kv::DataSetState::Edit);
    EXPECT_EQ(form.VolLabel->text(), QString());
    EXPECT_EQ(form.VolID->text(), QString());
    EXPECT_EQ(form.Groesse->text(), QStringLiteral("0 Byte"));
    press(nav::nbPost97);
    EXPECT_EQ(field("Label"), QString());
    EXPECT_EQ(field("Serien_Nr"), QString());
}

// --- empty-Name rule ---------------------------------------------------------------------------------

struct NamePath {
    // Becomes the suffix of each test's name.
    const char *name;
    // Performs one way of leaving the pending record, with the fixture and the editor at hand.
    std::function<void(RecordEditorTest &, TProgrammdateneingeben &)> leave;
};

// Runs each test below once for each of the twelve paths in namePaths.
class EmptyNameRule : public RecordEditorTest, public ::testing::WithParamInterface<NamePath> {};

// The new record has only a medium number typed; after any path it is no longer in Insert and the
// count is still 2, so it was dropped, not posted.
TEST_P(EmptyNameRule, UnnamedNewRecordIsDiscarded)
{
    TProgrammdateneingeben &form = editor();
    press(nav::nbInsert97);
    ASSERT_EQ(window->KV32.state(), kv::DataSetState::Insert);
    QTest::keyClicks(form.MediumNrEdit, QStringLiteral("12"));
    GetParam().leave(*this, form);
    EXPECT_NE(window->KV32.state(), kv::DataSetState::Insert);
    EXPECT_EQ(count(), 2);
}

// Selecting the whole name and deleting it, then typing a digit into MediumNrEdit, puts the table
// in Edit. Whatever the path, the first record keeps its stored name and medium number 7.
TEST_P(EmptyNameRule, EditedRecordWithEmptiedNameReturnsToItsValues)
{
    TProgrammdateneingeben &form = editor();
    form.NameEdit->setFocus();
    form.NameEdit->selectAll();
    QTest::keyClick(form.NameEdit, Qt::Key_Delete);
    QTest::keyClicks(form.MediumNrEdit, QStringLiteral("9"));
    ASSERT_EQ(window->KV32.state(), kv::DataSetState::Edit);
    GetParam().leave(*this, form);
    // Some paths move the cursor, so the record is looked up again before it is read.
    window->KV32.first();
    EXPECT_EQ(field("Name"), QStringLiteral("Anno 1602"));
    EXPECT_EQ(field("DatentraegerNr"), QStringLiteral("7"));
    EXPECT_EQ(count(), 2);
}

const NamePath namePaths[] = {
    {"NavigatorPost", [](RecordEditorTest &t, TProgrammdateneingeben &) { t.press(nav::nbPost97); }},
    {"NavigatorNext", [](RecordEditorTest &t, TProgrammdateneingeben &) { t.press(nav::nbNext97); }},
    {"NavigatorFirst", [](RecordEditorTest &t, TProgrammdateneingeben &) { t.press(nav::nbFirst97); }},
    {"NavigatorRefresh", [](RecordEditorTest &t, TProgrammdateneingeben &) { t.press(nav::nbRefresh97); }},
    {"SchliessenButton", [](RecordEditorTest &, TProgrammdateneingeben &f) { f.RxSpeedButton1->click(); }},
    {"EscKey", [](RecordEditorTest &, TProgrammdateneingeben &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    {"CloseBox", [](RecordEditorTest &, TProgrammdateneingeben &f) { f.close(); }},
    {"ScanButton", [](RecordEditorTest &, TProgrammdateneingeben &f) { f.scanbtn->click(); }},
    {"UebersichtButton", [](RecordEditorTest &, TProgrammdateneingeben &f) { f.RxSpeedButton5->click(); }},
    {"SwitchToAnotherWindow",
     [](RecordEditorTest &, TProgrammdateneingeben &f) {
         // Delivers the deactivation to the editor directly, the way it arrives when the user
         // switches to another window, without opening a second window.
         QEvent deactivate(QEvent::WindowDeactivate);
         QApplication::sendEvent(&f, &deactivate);
     }},
    {"Hidden", [](RecordEditorTest &, TProgrammdateneingeben &f) { f.hide(); }},
    {"InsertAgain",
     [](RecordEditorTest &t, TProgrammdateneingeben &) {
         // The second Insert meets the unnamed first one; the cancel ends the second, so only the
         // fate of the first is measured.
         t.press(nav::nbInsert97);
         t.window->KV32.cancel();
     }},
};

// Names each instance after its path, such as
// EmptyNameRule.UnnamedNewRecordIsDiscarded/Paths.EscKey.
INSTANTIATE_TEST_SUITE_P(Paths, EmptyNameRule, ::testing::ValuesIn(namePaths),
                         [](const ::testing::TestParamInfo<NamePath> &info) {
                             return std::string(info.param.name);
                         });

// Only KATLIST.TXT is copied in, so the Status button finds no file.
TEST_F(RecordEditorTest, EmptyNameRuleOnDestructionAndOnTheListButton)
{
    QFile::copy(QStringLiteral(KV32_SOURCE_DIR "/resources/KATLIST.TXT"),
                ProgramDir + QStringLiteral("KATLIST.TXT"));
    TProgrammdateneingeben &form = editor();
    press(nav::nbInsert97);
    dialogs.expectExactBox(MessageBoxKind::Error,
                           QStringLiteral("Die erforderliche Status-Datei ist nicht vorhanden!"),
                           MessageBoxButton::Cancel);
    form.RxSpeedButton4->click(); // no list file: nothing discarded, nothing opened
    // A list button that opens nothing is not a way of leaving: the unnamed record stays pending.
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Insert);
    press(nav::nbInsert97);
    // Deleting the editor with an unnamed insert pending resets the global and returns the table
    // to Browse without posting.
    delete &form;
    EXPECT_EQ(Programmdateneingeben, nullptr);
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(count(), 2);
}

TEST_F(RecordEditorTest, NamedRecordIsPostedAndCancelKeepsThePendingRecord)
{
    // Insert followed at once by Cancel returns to Browse; then an insert with a typed name is
    // posted, making three records, with the cursor on the new one.
    press(nav::nbInsert97);
    press(nav::nbCancel97); // nothing before Cancel: the navigator cancels itself
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    press(nav::nbInsert97);
    typeName(QStringLiteral("Civilization"));
    press(nav::nbPost97);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(field("Name"), QStringLiteral("Civilization"));
}

// A name taken by a record of the catalogue, kv32's own or one another program (the sqlite3 shell) wrote
// while the editor is open, with letters beyond ASCII or without.
TEST_F(RecordEditorTest, DuplicateNameReachesTheErrorBoxAndStaysPending)
{
    // The shell writes to the same file through its own connection while kv32 holds it open. Anno
    // 1602 is kv32's own record, while Übel and Doom are inserted by the shell just before, one
    // with a letter beyond ASCII and one without.
    const QString catalogue = window->KV32.filePath();
    const struct {
        const char *name;
        bool fromTheShell;
    } cases[] = {{"Anno 1602", false}, {"Übel", true}, {"Doom", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        if (c.fromTheShell) {
            const kv::test::ShellRun run = kv::test::runSqliteShell(
                catalogue,
                QStringLiteral("INSERT INTO records (Name, Kategorie) VALUES ('%1', 'x');").arg(name));
            ASSERT_TRUE(run.ok) << run.error.toStdString();
        }
        // Counts rows through the shell, so the count covers what is in the file and not only what
        // the table reports.
        const auto records = [&] {
            return kv::test::runSqliteShell(catalogue, QStringLiteral("SELECT count(*) FROM records;"))
                .output;
        };
        const QString before = records();
        press(nav::nbInsert97);
        typeName(name);
        // The box names the value and the field as the editor labels it.
        dialogs.expectExactBox(
            MessageBoxKind::ApplicationError,
            QStringLiteral("Schlüsselverletzung: Einen Datensatz mit Programmname „%1“ gibt es bereits.")
                .arg(name),
            MessageBoxButton::Ok);
        // The post button is clicked with the mouse, as a user would click it.
        QTest::mouseClick(editor().MyDBNavigator971->button(nav::nbPost97), Qt::LeftButton);
        // After the box the record is still in Insert with the typed name; the cancel then drops
        // it, and the shell sees the same row count as before and the name exactly once.
        EXPECT_EQ(window->KV32.state(), kv::DataSetState::Insert);
        EXPECT_EQ(editor().NameEdit->text(), name);
        window->KV32.cancel();
        EXPECT_EQ(records(), before);
        const kv::test::ShellRun same = kv::test::runSqliteShell(
            catalogue, QStringLiteral("SELECT count(*) FROM records WHERE Name = '%1';").arg(name));
        EXPECT_EQ(same.output, QStringLiteral("1"));
    }
}

// --- Hist values and the date stamp -------------------------------------------------------------------

TEST_F(RecordEditorTest, InsertTakesTheShownRecordIntoTheHistValues)
{
    // Before any insert, read() returns hist values whose medium number is empty. Insert from the
    // Memo page switches to Allgemein and copies the medium fields of the record then shown, Anno
    // 1602, into both the Hist boxes and the stored hist values.
    TProgrammdateneingeben &form = editor();
    EXPECT_EQ(kv::RecordEditorHist::read()->HistDatentraegerNr, QString());
    form.PageControl1->setCurrentWidget(form.MemoPage);
    press(nav::nbInsert97);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.Allgemein);
    EXPECT_EQ(form.HistDatentraegerNr->text(), QStringLiteral("7"));
    EXPECT_EQ(form.HistAnzahl1->text(), QStringLiteral("1"));
    EXPECT_EQ(form.HistAnzahl2->text(), QStringLiteral("3"));
    EXPECT_EQ(form.HistDatentraeger->text(), QStringLiteral("CDROM"));
    EXPECT_EQ(form.HistStatus->text(), QStringLiteral("Standard"));
    EXPECT_EQ(form.HistKategorie->text(), QStringLiteral("Spiel, Strategie"));
    const std::optional<kv::HistValues> hist = kv::RecordEditorHist::read();
    ASSERT_TRUE(hist);
    EXPECT_EQ(hist->HistDatentraegerNr, QStringLiteral("7"));
    EXPECT_EQ(hist->HistDatentraeger, QStringLiteral("CDROM"));
    EXPECT_EQ(hist->HistAnzahl1, QStringLiteral("1"));
    EXPECT_EQ(hist->HistAnzahl2, QStringLiteral("3"));
    EXPECT_EQ(hist->HistStatus, QStringLiteral("Standard"));
    EXPECT_EQ(hist->HistKategorie, QStringLiteral("Spiel, Strategie"));

    // The catalogue gives the new record those values: only the name is left to type.
    EXPECT_EQ(form.MediumNrEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(form.Medium->currentText(), QStringLiteral("CDROM"));
    // The posted record has all carried fields but Laufwerk, and the Insert on the first record
    // leaves a pending unnamed record for the next step.
    typeName(QStringLiteral("Anno 1602 Addon"));
    press(nav::nbPost97);
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QStringLiteral("Anno 1602 Addon")}));
    EXPECT_EQ(field("DatentraegerNr"), QStringLiteral("7"));
    EXPECT_EQ(field("Datentraeger_Anzahl"), QStringLiteral("1"));
    EXPECT_EQ(field("von"), QStringLiteral("3"));
    EXPECT_EQ(field("Datentraeger"), QStringLiteral("CDROM"));
    EXPECT_EQ(field("Status"), QStringLiteral("Standard"));
    EXPECT_EQ(field("Kategorie"), QStringLiteral("Spiel, Strategie"));
    EXPECT_EQ(field("Laufwerk"), QString()); // not carried over
    window->KV32.first();
    press(nav::nbInsert97);

    // A second Insert over the unnamed one discards it first and takes the record then shown.
    window->KV32.cancel();
    // The cursor is now on Bürostar, so its medium number 8 and its empty medium kind become the
    // Hist values.
    press(nav::nbLast97);
    press(nav::nbInsert97);
    EXPECT_EQ(form.HistDatentraegerNr->text(), QStringLiteral("8"));
    EXPECT_EQ(form.HistDatentraeger->text(), QString());

    // Showing the editor again starts without carry-over.
    form.RxSpeedButton1->click();
    window->EingabeItemClick();
    EXPECT_EQ(form.HistDatentraegerNr->text(), QString());
    EXPECT_EQ(kv::RecordEditorHist::read()->HistDatentraegerNr, QString());
    delete &form;
    EXPECT_FALSE(kv::RecordEditorHist::read());
}

TEST(DateStamp, DayMonthYearAndTimeWithoutLeadingZeros)
{
    // Fields run year, month, day, hour, minute, second, millisecond; the text is day.month.year
    // -- hour:minute:second with no padding, and the milliseconds do not appear.
    EXPECT_EQ(TProgrammdateneingeben::stampText({1999, 3, 5, 14, 7, 9, 120}),
              QStringLiteral("5.3.1999 -- 14:7:9"));
    EXPECT_EQ(TProgrammdateneingeben::stampText({2024, 12, 24, 0, 0, 0, 0}),
              QStringLiteral("24.12.2024 -- 0:0:0"));
    // A five-digit year is printed in full.
    EXPECT_EQ(TProgrammdateneingeben::stampText({12345, 10, 31, 23, 59, 59, 999}),
              QStringLiteral("31.10.12345 -- 23:59:59"));
}

TEST_F(RecordEditorTest, EveryInsertOfTheRunStampsTheEditorsCreationTime)
{
    TProgrammdateneingeben &form = editor();
    // EditorOpenTime is taken when the editor is built. Its stamp shows before any insert, each
    // insert shows it, and both posts store it, even after more than a second has passed.
    const QString stamp = TProgrammdateneingeben::stampText(EditorOpenTime);
    EXPECT_NE(EditorOpenTime.year, 0);
    EXPECT_EQ(form.DateTime->text(), stamp); // shown at creation, the record unchanged
    EXPECT_EQ(field("Datum_Uhrzeit"), QString());
    press(nav::nbInsert97);
    EXPECT_EQ(form.DateTime->text(), stamp);
    typeName(QStringLiteral("Civilization"));
    press(nav::nbPost97);
    QTest::qWait(1100); // a later Insert of the run still gets the creation time
    press(nav::nbInsert97);
    typeName(QStringLiteral("Doom"));
    press(nav::nbPost97);
    for (const char *name : {"Civilization", "Doom"}) {
        ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QString::fromUtf8(name)}));
        EXPECT_EQ(field("Datum_Uhrzeit"), stamp);
    }
    // A record stored without a stamp shows an empty box once it is browsed to.
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QStringLiteral("Anno 1602")}));
    EXPECT_EQ(form.DateTime->text(), QString());
}

// --- sizes, gauge, drives ------------------------------------------------------------------------------

TEST(SizeInWords, ByteKByteMByteByLength)
{
    // The cases show up to four characters passed through with " Byte", five to seven digits
    // divided by 1024 and truncated, and eight digits or more divided by 1048576. For example
    // 10000 / 1024 = 9.8 gives 9 and 1048575 / 1024 gives 1023. Short texts are not parsed ("abc",
    // ""), while "12a45" and a 20-digit value beyond 64 bits give no result.
    const std::pair<const char *, const char *> cases[] = {
        {"512", "512 Byte"},
        {"9999", "9999 Byte"},
        {"10000", "9 KByte"},
        {"1048575", "1023 KByte"},
        {"10000000", "9 MByte"},
        {"", " Byte"},
        {"abc", "abc Byte"},
        {"5000000000", "4768 MByte"},
        {"9223372036854775807", "8796093022207 MByte"},
        {"12a45", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const auto &[text, words] : cases) {
        const std::optional<QString> result = TProgrammdateneingeben::sizeInWords(QLatin1String(text));
        if (words == nullptr)
            EXPECT_FALSE(result) << text;
        else
            EXPECT_EQ(result.value_or(QStringLiteral("<none>")), QLatin1String(words)) << text;
    }
}

TEST(SizeInWords, UsedShareInWholePerCent)
{
    // Gives (total - free) * 100 / total truncated: 3 and 2 give 100 / 3 = 33. Totals in the
    // trillions still give 75, and a zero total, text that is not a number, or an empty free value
    // give no result.
    EXPECT_EQ(TProgrammdateneingeben::usedPercent(QStringLiteral("1000"), QStringLiteral("250")), 75);
    EXPECT_EQ(TProgrammdateneingeben::usedPercent(QStringLiteral("3"), QStringLiteral("2")), 33);
    EXPECT_EQ(
        TProgrammdateneingeben::usedPercent(QStringLiteral("8000000000000"), QStringLiteral("2000000000000")),
        75);
    EXPECT_FALSE(TProgrammdateneingeben::usedPercent(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_FALSE(TProgrammdateneingeben::usedPercent(QStringLiteral("viel"), QStringLiteral("1")));
    EXPECT_FALSE(TProgrammdateneingeben::usedPercent(QStringLiteral("1000"), QString()));
}

TEST_F(RecordEditorTest, StoredSizesShowInWordsWithTheGaugeAndTheDrive)
{
    TProgrammdateneingeben &form = editor();
    EXPECT_EQ(form.Groesse->text(), QStringLiteral("9 MByte"));
    EXPECT_EQ(form.Freespace->text(), QStringLiteral("2441 KByte"));
    EXPECT_EQ(form.Gauge1->progress(), 75);
    EXPECT_EQ(form.DriveComboBox1->drive(), QChar(u'e'));

    // On Bürostar the total of 0 shows 0 Byte and the gauge 0, and drive q, which is not in the
    // drive table, leaves the chooser on e.
    press(nav::nbNext97); // total 0, drive q that does not exist
    EXPECT_EQ(form.Groesse->text(), QStringLiteral("0 Byte"));
    EXPECT_EQ(form.Gauge1->progress(), 0);
    EXPECT_EQ(form.DriveComboBox1->drive(), QChar(u'e'));

    // A free space that is not a number leaves its words and the gauge as they were.
    press(nav::nbFirst97);
    // The field is changed on the table while the editor is bound to it; the cancel puts the
    // stored value back.
    window->KV32.edit();
    window->KV32.fieldByName(QStringLiteral("Freier_Speicher")).setAsString(QStringLiteral("frei!"));
    EXPECT_EQ(form.Freespace->text(), QStringLiteral("2441 KByte"));
    EXPECT_EQ(form.Gauge1->progress(), 75);
    window->KV32.cancel();
}

TEST_F(RecordEditorTest, DriveInformationOfAPinnedFolderGoesIntoTheNewRecord)
{
    TProgrammdateneingeben &form = editor();
    press(nav::nbInsert97);
    // Entering the chooser takes its drive, choosing another one takes that.
    QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form.DriveComboBox1, &enter);
    EXPECT_EQ(field("Laufwerk"), QStringLiteral("e"));
    ASSERT_TRUE(form.DriveComboBox1->setDrive(u'G'));
    EXPECT_EQ(field("Laufwerk"), QStringLiteral("g"));
    ASSERT_TRUE(form.DriveComboBox1->setDrive(u'E'));
    EXPECT_EQ(field("Laufwerk"), QStringLiteral("e"));
    // Infos fills Label, Serien_Nr (the serial without its hyphen) and Gesamte_Groesse from the
    // pinned folder of E:, then updates the size words and the gauge from the fields.
    form.Infos->click();
    // The total depends on the filesystem the test runs on, so it is compared with the drive
    // table's own answer and not with a fixed number.
    const std::optional<kv::DiskSpace> space = kv::DriveTable::load().diskSpace(u'E');
    ASSERT_TRUE(space);
    EXPECT_EQ(field("Label"), QStringLiteral("SPIELE"));
    EXPECT_EQ(field("Serien_Nr"), QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(field("Gesamte_Groesse"), QString::number(space->totalBytes));
    EXPECT_EQ(form.Groesse->text(),
              TProgrammdateneingeben::sizeInWords(QString::number(space->totalBytes)).value());
    EXPECT_EQ(
        form.Gauge1->progress(),
        TProgrammdateneingeben::usedPercent(field("Gesamte_Groesse"), field("Freier_Speicher")).value());
    // All of this is posted with the new record.
    typeName(QStringLiteral("Civilization"));
    press(nav::nbPost97);
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QStringLiteral("Civilization")}));
    EXPECT_EQ(field("Label"), QStringLiteral("SPIELE"));
    EXPECT_EQ(field("Laufwerk"), QStringLiteral("e"));
}

TEST_F(RecordEditorTest, MediumWithoutLabelIsNoNameAndBrowsedRecordOnlyShowsTheValues)
{
    // G: has an empty label, shown as NO NAME, and its serial as configured. The record is only
    // browsed, so nothing is written; moving away and back clears the box, and Laufwerk keeps its
    // stored e.
    TProgrammdateneingeben &form = editor();
    ASSERT_TRUE(form.DriveComboBox1->setDrive(u'g'));
    form.Infos->click();
    EXPECT_EQ(form.VolLabel->text(), QStringLiteral("NO NAME"));
    EXPECT_EQ(form.VolID->text(), QStringLiteral("0000BEEF"));
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(field("Label"), QString());
    press(nav::nbNext97);
    press(nav::nbPrior97);
    EXPECT_EQ(form.VolLabel->text(), QString());
    EXPECT_EQ(field("Laufwerk"), QStringLiteral("e"));
}

TEST_F(RecordEditorTest, DriveWithoutMediumOnlyShowsTheErrorBox)
{
    // F:'s folder does not exist, so Infos shows only the error box. The fields stay empty, and
    // the empty total shows as " Byte", matching the empty case of sizeInWords.
    TProgrammdateneingeben &form = editor();
    press(nav::nbInsert97);
    ASSERT_TRUE(form.DriveComboBox1->setDrive(u'f'));
    dialogs.expectExactBox(MessageBoxKind::Error,
                           QStringLiteral("Es befindet sich kein Datenträger in diesem Laufwerk!"),
                           MessageBoxButton::Cancel);
    form.Infos->click();
    EXPECT_EQ(field("Label"), QString());
    EXPECT_EQ(field("Gesamte_Groesse"), QString());
    EXPECT_EQ(form.Groesse->text(), QStringLiteral(" Byte"));
    window->KV32.cancel();
}

// --- picture -----------------------------------------------------------------------------------------

TEST_F(RecordEditorTest, PictureFileIsLoadedByteForByteEvenWithQuotes)
{
    // The picture lies in a path with a space and is given in quotes. The quotes are stripped,
    // setting the name puts the table in Edit, the file's bytes go unchanged into Grafik, and the
    // image shows.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = env.workDir() + QStringLiteral("Bild eins.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));
    TProgrammdateneingeben &form = editor();
    form.PageControl1->setCurrentWidget(form.Graph);
    form.Directory->setText(QLatin1Char('"') + path + QLatin1Char('"'));
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Edit);
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Grafik")).value().toByteArray(),
              kv::test::readFile(path));
    EXPECT_FALSE(form.DBImage1->picture().isNull());
    press(nav::nbPost97);
    window->KV32.first();
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Grafik")).value().toByteArray(),
              kv::test::readFile(path));

    // Entering the page again clears the name; a missing file loads nothing.
    form.PageControl1->setCurrentWidget(form.Allgemein);
    form.PageControl1->setCurrentWidget(form.Graph);
    EXPECT_EQ(form.Directory->text(), QString());
    form.Directory->setText(env.workDir() + QStringLiteral("fehlt.bmp"));
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Grafik")).value().toByteArray(),
              kv::test::readFile(path));
    form.CheckBox1->click();
    EXPECT_TRUE(form.DBImage1->stretch());
    window->KV32.cancel();
}

} // namespace
