/*
 * Tests the catalogue overview window against a small catalogue written to a temporary data
 * directory. Each test builds the file through the engine table, opens it on the main window's
 * KV32 dataset, and opens the overview through the main window. It then checks the grid, the jump
 * box, the navigator, the labels and the popups, finding each child control by its object name.
 * The overview is reached through DBUeber, which stays null until the command opens it. SQL-mode
 * tests point KV32SQL at the data directory and rebind the grid before calling FormActivate.
 * Message boxes are scripted: a test registers each expected box and its answer before the action
 * that raises it.
 */
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "components/MyDbNav97.h"
#include "controls/TDBGrid.h"
#include "controls/TToolbarButton97.h"
#include "engine/DataSetModel.h"
#include "engine/Table.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include "tests/support/NamedControls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One catalogue row: the program name, the medium number stored as DatentraegerNr, and the
// category.
struct Rec {
    const char *name;
    int medium;
    const char *kategorie;
};

// Stored in no particular order, so the grid's order is the index's.
const QList<Rec> Records = {
    {"Dora", 4, "Spiele"},  {"Anton", 9, "Grafik"}, {"bernd", 2, "Spiele"},
    {"Berta", 7, "Office"}, {"Cäsar", 1, "Grafik"}, {"Ärger", 5, "Utilities"},
};

// A main window with a small catalogue opened directly through the engine.
class OverviewTest : public kv::test::IsolatedTest {
protected:
    // Points DatenbankPfad at this test's own data directory, then builds a fresh main window for
    // the test.
    void SetUp() override
    {
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
    }
    // Tears down in the reverse order of SetUp: the window is destroyed first, then the path is
    // cleared.
    void TearDown() override
    {
        window.reset();
        DatenbankPfad.clear();
    }

    QString cataloguePath() const { return env.dataDir() + QStringLiteral("Katalog.db"); }

    // The primary index is on Name, with an empty index name and true as the third argument. Both
    // secondary indexes end in Name, so records that tie on number or category come out by name.
    // The builder table is closed before KV32 opens the same file. Finally, the main window's
    // state is marked as having a catalogue open.
    void openCatalogue()
    {
        kv::Table table;
        table.setTableName(cataloguePath());
        table.setFieldDefs(kv::catalogueFieldDefs());
        table.createTable();
        table.addIndex(QString(), QStringLiteral("Name"), true);
        table.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
        table.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
        table.open();
        for (const Rec &rec : Records)
            append(table, rec);
        table.close();
        window->KV32.setTableName(cataloguePath());
        window->KV32.open();
        window->state().setCatalogueOpen(true);
    }
    // Appends and posts one record. It is static, so a test can also use it on a second table
    // opened on the same file.
    static void append(kv::Table &table, const Rec &rec)
    {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(QString::fromUtf8(rec.name));
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(rec.medium);
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(QString::fromUtf8(rec.kategorie));
        table.post();
    }

    // Goes through the main window's button handler, as a user would, and returns the overview
    // that the handler leaves in DBUeber.
    TDBUeber &openOverview()
    {
        window->UebersichtBtnClick();
        EXPECT_NE(DBUeber, nullptr);
        return *DBUeber;
    }
    // A control of the overview by its name.
    template <class T> static T *part(const char *name)
    {
        return kv::test::findNamed<T>(DBUeber, QLatin1String(name));
    }
    kv::TDBGrid *grid() const { return part<kv::TDBGrid>("Uebersicht"); }
    // Reads the catalogue cursor, not the grid. The tests use it to see where a click, a jump or a
    // double-click left KV32.
    QString currentName() { return window->KV32.fieldByName(QStringLiteral("Name")).asString(); }
    // The names in the grid's rows, top to bottom.
    QStringList gridNames() const
    {
        QStringList names;
        const kv::DataSetModel *model = grid()->dataModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    // Centre of the row's first cell in viewport coordinates, which is what mouse events sent to
    // the grid's viewport expect.
    QPoint rowCentre(int row) const
    {
        return grid()->visualRect(grid()->dataModel()->index(row, 0)).center();
    }

    void checkSortingAndJumping(const std::function<void(const char *indexName)> &sortBy);

    // Scripted message boxes for the tests that do not install a WindowTakingDialogs of their own.
    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

// No catalogue is open, so triggering the menu action leaves DBUeber null.
TEST_F(OverviewTest, WithoutCatalogueTheCommandDoesNothing)
{
    window->DBbersicht2->trigger();
    EXPECT_EQ(DBUeber, nullptr);
}

TEST_F(OverviewTest, OpensOnTheCatalogueTableInTableMode)
{
    // SQL mode is switched on beforehand, so this test also shows that opening through the command
    // falls back to table mode on KV32DS.
    openCatalogue();
    window->state().setOverviewSQLMode(true);
    window->DBbersicht2->trigger();
    ASSERT_NE(DBUeber, nullptr);
    TDBUeber &overview = *DBUeber;
    EXPECT_TRUE(overview.isVisible());
    EXPECT_EQ(overview.windowTitle(), "Datenbank Übersicht");
    EXPECT_EQ(overview.parent(), window.get());
    EXPECT_FALSE(window->state().OverviewSQLMode());
    EXPECT_EQ(grid()->dataSource(), &window->KV32DS);
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->dataSource(), &window->KV32DS);
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->visibleButtonsMask(), 559);
    EXPECT_TRUE(part<kv::TMyDBNavigator97>("DBN")->confirmDelete());
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->button(kv::nav97::nbRefresh97)->hint(), "Refresh");
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->button(kv::nav97::nbDelete97)->hint(), QString());
    EXPECT_TRUE(part<QLineEdit>("Springen")->isEnabled());
    EXPECT_FALSE(part<QPushButton>("KriterienLoeschen")->isVisible());
    EXPECT_EQ(part<QLabel>("Label2")->text(), "Zum Bearbeiten der Einträge in derTabelle doppelklicken");

    const QStringList titles = {
        "Programmname", "Datenträger-Nr.", "Datenträger", "Kategorie", "Gesamte_Groesse", "Freier_Speicher",
        "Laufwerk",     "Label",           "Serien Nr.",  "Memo",      "Grafik"};
    ASSERT_EQ(grid()->columns().size(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(grid()->columnTitle(i), titles[i]) << i;
    EXPECT_EQ(grid()->column(0).width, 300);
    EXPECT_EQ(grid()->columnAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Name index order ignores case and sorts Ä as A. So Ärger ("Ar") follows Anton ("An"), and
    // bernd precedes Berta because n comes before t.
    EXPECT_EQ(gridNames(), QStringList({"Anton", "Ärger", "bernd", "Berta", "Cäsar", "Dora"}));
}

// Both directions are checked. last() puts the grid on zero-based row 5, the sixth record. A click
// on row 2 moves the catalogue to bernd.
TEST_F(OverviewTest, GridAndCatalogueFollowEachOther)
{
    openCatalogue();
    openOverview();
    window->KV32.last();
    EXPECT_EQ(grid()->currentRecordRow(), 5);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(currentName(), "bernd");
}

// KV32 is left in edit mode with an unposted category change on Anton, the first record by name.
// The inner block destroys the second table before the overview opens. Opening the overview must
// both post the change (state Browse, category Neu) and reread the file, so Emil's row makes
// seven.
TEST_F(OverviewTest, OpeningPostsAPendingChangeAndRereadsTheCatalogue)
{
    openCatalogue();
    window->KV32.first();
    window->KV32.edit();
    window->KV32.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Neu"));
    {
        // Another table on the same file adds a record the open one has not read yet.
        kv::Table other;
        other.setTableName(cataloguePath());
        other.open();
        append(other, {"Emil", 3, "Office"});
    }
    openOverview();
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QStringLiteral("Anton")}));
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Kategorie")).asString(), "Neu");
    EXPECT_EQ(gridNames().size(), Records.size() + 1);
    EXPECT_TRUE(gridNames().contains("Emil"));
}

// The jump matches the typed text as a prefix, ignoring case, and otherwise lands on the next
// name. "bz" falls between Berta and Cäsar and lands on Cäsar. "ar" reaches Ärger because Ä
// compares as A. Empty text gives the first record, Anton. recNo is 1-based and the grid row is
// 0-based, hence the minus one.
TEST_F(OverviewTest, JumpBoxLandsOnTheFirstRecordAtOrAfterTheTypedText)
{
    openCatalogue();
    openOverview();
    const struct {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"b", "bernd"},  {"BER", "bernd"}, {"bert", "Berta"}, {"BeRtA", "Berta"}, {"c", "Cäsar"},
        {"ca", "Cäsar"}, {"ar", "Ärger"},  {"", "Anton"},     {"bz", "Cäsar"},
    };
    for (const auto &c : cases) {
        part<QLineEdit>("Springen")->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(grid()->currentRecordRow(), window->KV32.recNo() - 1) << c.typed;
    }
}

TEST_F(OverviewTest, JumpBoxFollowsTheTypingLetterByLetter)
{
    openCatalogue();
    openOverview();
    // Cleared before connecting, so the clear itself is not recorded in seen.
    part<QLineEdit>("Springen")->clear();
    QStringList seen;
    QObject::connect(part<QLineEdit>("Springen"), &QLineEdit::textChanged,
                     [&] { seen.append(currentName()); });
    QTest::keyClicks(part<QLineEdit>("Springen"), QStringLiteral("bert"));
    // The prefixes b, be and ber all land on bernd; only bert reaches Berta. So by the time this
    // slot runs, each letter's jump has already happened.
    EXPECT_EQ(seen, QStringList({"bernd", "bernd", "bernd", "Berta"}));
}

TEST_F(OverviewTest, GridPopupIsTheSortMenuInTableModeAndTheResultMenuInSqlMode)
{
    openCatalogue();
    TDBUeber &overview = openOverview();
    // FormActivate reapplies the mode each round. The shown popup is hidden at the end so that the
    // next round starts with neither menu visible.
    for (const bool sqlMode : {false, true}) {
        window->state().setOverviewSQLMode(sqlMode);
        overview.FormActivate();
        QMenu *expected = sqlMode ? window->KVDBPopupSQL : window->KVDBPopup;
        QMenu *other = sqlMode ? window->KVDBPopup : window->KVDBPopupSQL;
        emit grid()->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(expected->isVisible()) << sqlMode;
        EXPECT_FALSE(other->isVisible()) << sqlMode;
        expected->hide();
    }
}

// The grid's order and the jump box's field follow the catalogue's order, however it is chosen.
void OverviewTest::checkSortingAndJumping(const std::function<void(const char *indexName)> &sortBy)
{
    openCatalogue();
    openOverview();
    QLineEdit *jump = part<QLineEdit>("Springen");

    sortBy("KategorieIndex");
    EXPECT_EQ(gridNames(), QStringList({"Anton", "Cäsar", "Berta", "bernd", "Dora", "Ärger"}));
    // "sp" is matched against the category, and the first Spiele record is bernd.
    jump->setText(QStringLiteral("sp"));
    EXPECT_EQ(currentName(), "bernd");

    sortBy("DatentraegerNrIndex");
    EXPECT_EQ(gridNames(), QStringList({"Cäsar", "bernd", "Dora", "Ärger", "Berta", "Anton"}));
    // No record has medium 6, so the jump lands on the next number, 7, which is Berta.
    jump->setText(QStringLiteral("6"));
    EXPECT_EQ(currentName(), "Berta");
    // Letters while sorted by a number: no jump, no message.
    jump->setText(QStringLiteral("abc"));
    EXPECT_EQ(currentName(), "Berta");

    // An empty index name returns the catalogue to its primary Name index.
    sortBy("");
    EXPECT_EQ(gridNames(), QStringList({"Anton", "Ärger", "bernd", "Berta", "Cäsar", "Dora"}));
    jump->setText(QStringLiteral("c"));
    EXPECT_EQ(currentName(), "Cäsar");
}

TEST_F(OverviewTest, GridAndJumpBoxFollowTheCatalogueOrder)
{
    // Chooses the order directly on the catalogue table, without going through any menu.
    checkSortingAndJumping(
        [this](const char *indexName) { window->KV32.setIndexName(QLatin1String(indexName)); });
}

TEST_F(OverviewTest, PositionLabelsShowTheRecordAfterClickKeyAndEntry)
{
    openCatalogue();
    openOverview();
    // Label5 shows the current record number and Label7 the record count.
    QLabel *number = part<QLabel>("Label5");
    QLabel *count = part<QLabel>("Label7");

    // Row 3 holds Berta, record 4 of 6. Events are processed before the labels are read.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(number->text(), "4");
    EXPECT_EQ(count->text(), "6");

    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(number->text(), "5");

    window->KV32.first();
    // The grid's entered and colEnter signals are emitted by hand after cursor moves made in code;
    // each must refresh the number.
    emit grid()->entered();
    EXPECT_EQ(number->text(), "1");
    window->KV32.last();
    emit grid()->colEnter();
    EXPECT_EQ(number->text(), "6");
}

TEST_F(OverviewTest, PositionOfAClosedCatalogueIsReportedAndTheLabelsKeepTheirTexts)
{
    openCatalogue();
    openOverview();
    window->KV32.last();
    emit grid()->entered();
    // Closing KV32 under the open overview makes the next key in the grid raise the scripted
    // application error. The labels keep the last values they showed, 6 and 6.
    window->KV32.close();
    dialogs.expectExactBox(kv::MessageBoxKind::ApplicationError,
                           QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich"),
                           kv::MessageBoxButton::Ok);
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(part<QLabel>("Label5")->text(), "6");
    EXPECT_EQ(part<QLabel>("Label7")->text(), "6");
}

// Message boxes as they behave on a desktop: each one is a window of its own that takes the activation
// while it is shown and hands it back to the window that had it. The boxes must still match the script.
class WindowTakingDialogs : public kv::test::ScriptedDialogService {
protected:
    // For each of the first three nested boxes, a separate window is shown and activated, events
    // are processed, and then the window is hidden. Activation goes back to whatever window had it
    // before, so the overview loses and regains activation around each box. Deeper boxes skip this
    // step and are only passed on to the script, which still counts and checks them.
    kv::MessageBoxButton box(kv::MessageBoxKind kind, const QString &caption, const QString &text) override
    {
        // A box that came back endlessly would recurse: the ones past the third only count.
        if (++m_depth <= 3) {
            QWidget *before = QApplication::activeWindow();
            QWidget window;
            window.show();
            QApplication::setActiveWindow(&window);
            QCoreApplication::processEvents();
            window.hide();
            if (before != nullptr)
                QApplication::setActiveWindow(before);
            QCoreApplication::processEvents();
        }
        const kv::MessageBoxButton answer = ScriptedDialogService::box(kind, caption, text);
        --m_depth;
        return answer;
    }

private:
    // Number of box calls currently in progress; it is decremented only after the scripted answer
    // comes back.
    int m_depth = 0;
};

// Clicking into the grid of a catalogue closed under it gives one error box: neither the focus coming
// back from the box nor the click's own mouse report bring it again.
TEST_F(OverviewTest, AClosedCatalogueIsReportedOnceAfterAClick)
{
    openCatalogue();
    TDBUeber &overview = openOverview();
    QApplication::setActiveWindow(&overview);
    // Closes the catalogue through the main window's menu handler while the overview is the active
    // window.
    window->SchliessenItemClick();
    WindowTakingDialogs boxes;
    // The installer keeps the window-taking service in place for the rest of this test's scope.
    kv::test::DialogServiceInstaller installed(boxes);
    boxes.expectExactBox(kv::MessageBoxKind::ApplicationError,
                         QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich"),
                         kv::MessageBoxButton::Ok);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QCoreApplication::processEvents();
    QTest::keyClick(grid(), Qt::Key_Down);
    // The click, the returning activation and a following key press together produce exactly one
    // box.
    EXPECT_EQ(boxes.boxes().size(), 1);
    boxes.verifyAllUsed();
}

// The same after a "&Neu..." that could not create its file and left no catalogue open: its own box,
// then the one report of the closed catalogue.
TEST_F(OverviewTest, AFailedNewCatalogueUnderTheOverviewGivesNoEndlessBoxes)
{
    openCatalogue();
    TDBUeber &overview = openOverview();
    QApplication::setActiveWindow(&overview);
    grid()->setFocus(Qt::MouseFocusReason);
    // A folder that is a file: nothing can be created in it, not even by the super-user.
    const QString blocked = env.writeFile(QStringLiteral("keinOrdner"), "Datei");
    WindowTakingDialogs boxes;
    kv::test::DialogServiceInstaller installed(boxes);
    // The file dialog is answered with a path inside that file, so creating the new catalogue
    // fails with the scripted error, answered by Cancel.
    boxes.answerFileDialog(blocked + QStringLiteral("/Neu.db"));
    boxes.expectExactBox(kv::MessageBoxKind::Error, QStringLiteral("Fehler beim Erstellen der Datei!"),
                         kv::MessageBoxButton::Cancel);
    window->NeuItemClick();
    EXPECT_FALSE(window->state().CatalogueOpen());
    boxes.expectExactBox(kv::MessageBoxKind::ApplicationError,
                         QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich"),
                         kv::MessageBoxButton::Ok);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QCoreApplication::processEvents();
    // Two boxes in total: one for the failed creation and one for the click into the closed
    // catalogue.
    EXPECT_EQ(boxes.boxes().size(), 2);
    boxes.verifyAllUsed();
}

TEST_F(OverviewTest, DoubleClickInTableModeKeepsTheClickedRecord)
{
    openCatalogue();
    openOverview();
    // The single click selects Cäsar on row 4. The double-click in table mode must leave the
    // catalogue on that record.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(4));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(4));
    EXPECT_EQ(currentName(), "Cäsar");
}

TEST_F(OverviewTest, DoubleClickOnAQueryRowMovesTheCatalogueToItsName)
{
    openCatalogue();
    TDBUeber &overview = openOverview();
    window->KV32.first();
    const struct {
        const char *resultName;
        const char *expected;
    } cases[] = {{"Dora", "Dora"}, {"dora", "Anton"}, {"Zeno", "Anton"}};
    for (const auto &c : cases) {
        // What a search does before it shows the overview in SQL mode.
        window->KV32SQL.setDatabaseName(env.dataDir());
        window->KV32SQL.setSql(QStringLiteral("SELECT :name AS Name"));
        window->KV32SQL.setParam(QStringLiteral("name"), QString::fromUtf8(c.resultName));
        part<kv::TDBGrid>("Uebersicht")->setDataSource(&window->KV32SQLDataSource);
        window->KV32SQL.open();
        window->state().setOverviewSQLMode(true);
        overview.FormActivate();
        // The cursor is reset just before the double-click, so any move seen afterwards comes from
        // the double-click alone.
        window->KV32.first();
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(0));
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expected)) << c.resultName;
        window->KV32SQL.close();
    }
}

TEST_F(OverviewTest, SqlModeSetUpAndTableModeOpeningSwitchesEverythingBack)
{
    openCatalogue();
    TDBUeber &overview = openOverview();
    window->KV32SQL.setDatabaseName(env.dataDir());
    // Only Anton and Cäsar are in Grafik, so the query grid shows two rows.
    window->KV32SQL.setSql(QStringLiteral("SELECT * FROM \"Katalog.db\" WHERE Kategorie = 'Grafik'"));
    part<kv::TDBGrid>("Uebersicht")->setDataSource(&window->KV32SQLDataSource);
    window->KV32SQL.open();
    window->state().setOverviewSQLMode(true);
    // Shown by hand, so that reopening can be checked to hide it again.
    part<QPushButton>("KriterienLoeschen")->show();
    overview.FormActivate();
    EXPECT_FALSE(part<QLineEdit>("Springen")->isEnabled());
    EXPECT_FALSE(part<QLabel>("Label1")->isEnabled());
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->dataSource(), &window->KV32SQLDataSource);
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->visibleButtonsMask(), 15);
    EXPECT_EQ(overview.DataSetInUse(), &window->KV32SQL);
    EXPECT_EQ(gridNames().size(), 2);
    // The jump box does nothing to the catalogue in SQL mode.
    window->KV32.first();
    part<QLineEdit>("Springen")->setText(QStringLiteral("Dora"));
    EXPECT_EQ(currentName(), "Anton");

    // Reopening through the command undoes the search: KV32SQL is closed, SQL mode is off, grid
    // and navigator are back on KV32DS, and all six names are shown again.
    openOverview();
    EXPECT_FALSE(window->state().OverviewSQLMode());
    EXPECT_FALSE(window->KV32SQL.active());
    EXPECT_EQ(grid()->dataSource(), &window->KV32DS);
    EXPECT_TRUE(part<QLineEdit>("Springen")->isEnabled());
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->dataSource(), &window->KV32DS);
    EXPECT_EQ(part<kv::TMyDBNavigator97>("DBN")->visibleButtonsMask(), 559);
    EXPECT_FALSE(part<QPushButton>("KriterienLoeschen")->isVisible());
    EXPECT_EQ(gridNames().size(), Records.size());
}

TEST_F(OverviewTest, EveryWayOfClosingHidesMinimisedAndReopeningKeepsTheState)
{
    openCatalogue();
    const struct {
        const char *how;
        std::function<void(TDBUeber &)> close;
    } cases[] = {
        {"Schließen", [](TDBUeber &) { part<QPushButton>("RxSpeedButton1")->click(); }},
        {"Esc", [](TDBUeber &o) { QTest::keyClick(&o, Qt::Key_Escape); }},
        {"close box", [](TDBUeber &o) { o.close(); }},
    };
    // Each round runs on the same overview object, which the previous round hid. The click puts
    // the cursor on Berta at row 3.
    for (const auto &c : cases) {
        TDBUeber &overview = openOverview();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(3));
        // Cleared first so that setting "Ber" is a real text change even in rounds where the box
        // already holds "Ber". The jump then moves from Berta to bernd.
        part<QLineEdit>("Springen")->clear();
        part<QLineEdit>("Springen")->setText(QStringLiteral("Ber"));
        part<QPushButton>("KriterienLoeschen")->show();
        window->state().setOverviewSQLMode(true);
        c.close(overview);
        EXPECT_FALSE(overview.isVisible()) << c.how;
        EXPECT_TRUE(overview.windowState() & Qt::WindowMinimized) << c.how;
        EXPECT_FALSE(window->state().OverviewSQLMode()) << c.how;
        EXPECT_TRUE(part<QPushButton>("KriterienLoeschen")->isHidden()) << c.how;

        // Reopening returns the same window, no longer minimised, still holding the jump text and
        // the cursor on bernd at row 2.
        TDBUeber &again = openOverview();
        EXPECT_EQ(&again, &overview) << c.how;
        EXPECT_TRUE(again.isVisible()) << c.how;
        EXPECT_FALSE(again.windowState() & Qt::WindowMinimized) << c.how;
        EXPECT_EQ(part<QLineEdit>("Springen")->text(), "Ber") << c.how;
        EXPECT_EQ(currentName(), "bernd") << c.how;
        EXPECT_EQ(grid()->currentRecordRow(), 2) << c.how;
    }
}

} // namespace
