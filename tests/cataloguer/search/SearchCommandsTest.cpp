/*
 * Tests the main window's search commands: the media, free space and range search dialogs, the
 * user SQL statement, and the media search's bulk deletion. Every result lands in KV32SQL and is
 * shown by the overview DBUeber. Setup builds a main window, copies the category and status lists
 * into ProgramDir, writes the five records to a catalogue with a blank in its file name, opens it
 * and sets the open flag, then changes the current folder. The dialogs are globals that a command
 * creates once and shows again later. Message boxes are answered in order by the scripted dialogs,
 * while ModalAnswer and WaitBoxAnswer act from inside a modal window's own loop.
 */
#include "SearchFixture.h"

#include "cataloguer/catalogue/BuiltInLists.h"
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/search/SucheBereich.h"
#include "cataloguer/search/Suchen.h"
#include "cataloguer/search/SuchenSpeicher.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "components/MyDbNav97.h"
#include "controls/TDBGrid.h"
#include "controls/TToolbarButton97.h"
#include "engine/DataSetModel.h"
#include "engine/EngineError.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;
using kv::test::CatalogueRow;
using kv::test::findNamed;

// The values are chosen for the searches below. "doom" finds only Doom and Doom II, which share
// medium number 3. Word's free space is not a number. A range of 2 to 4 with "cdrom" finds Dosbox
// and Word but not the CD-R records.
const QList<CatalogueRow> Records = {
    {.name = "MS-DOS 6.22", .mediumNumber = 1, .medium = "Diskette", .freeSpace = "0", .category = "System"},
    {.name = "Dosbox",
     .mediumNumber = 2,
     .medium = "CDROM",
     .freeSpace = "200000",
     .category = "Spiel, Emulator"},
    {.name = "Doom", .mediumNumber = 3, .medium = "CD-R", .freeSpace = "5000", .category = "Spiel, Action"},
    {.name = "Doom II",
     .mediumNumber = 3,
     .medium = "CD-R",
     .freeSpace = "5000",
     .category = "Spiel, Action"},
    {.name = "Word", .mediumNumber = 4, .medium = "CDROM", .freeSpace = "abc", .category = "Büro-Software"},
};

// A main window with the fixture catalogue, whose file name has a blank, opened as the open command
// leaves it, and the shipped list files in the program folder.
class SearchCommandsTest : public kv::test::IsolatedTest {
protected:
    void SetUp() override
    {
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
        // The media search dialog reads these two lists each time it is shown, so they must exist
        // before the first opening.
        for (const char *list : {"KATLIST.TXT", "STATLIST.TXT"})
            QFile::copy(QStringLiteral(KV32_SOURCE_DIR "/resources/") + QLatin1String(list),
                        ProgramDir + QLatin1String(list));
        kv::test::writeCatalogue(cataloguePath(), Records);
        window->KV32.setTableName(cataloguePath());
        window->KV32.open();
        // The commands check this state flag, which the first test toggles without closing the
        // table.
        window->state().setCatalogueOpen(true);
        // The searches find the table in its own folder, not in the current one.
        QDir::setCurrent(env.workDir());
    }
    void TearDown() override
    {
        // The window goes before the database path is cleared, so nothing it tears down sees an
        // empty path.
        window.reset();
        DatenbankPfad.clear();
    }

    QString cataloguePath() const { return env.dataDir() + QStringLiteral("Meine Spiele.db"); }

    template <class T> static T *part(QObject *root, const char *name)
    {
        return findNamed<T>(root, QLatin1String(name));
    }
    // Only valid once DBUeber exists; the overview's grid is found by its name.
    kv::TDBGrid *grid() const { return part<kv::TDBGrid>(DBUeber, "Uebersicht"); }
    QStringList gridNames() const
    {
        QStringList names;
        // The model holds just the rows fetched so far, so for an endless result this lists a
        // prefix of it.
        const kv::DataSetModel *model = grid()->dataModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    QStringList catalogueNames() { return kv::test::sortedNames(window->KV32); }

    // Runs the media search for a text in "Such&begriff:"; inOverview runs while the overview is shown
    // modally and must close it.
    void mediaSearch(const QString &name, const std::function<void(TDBUeber &)> &inOverview)
    {
        window->SuchenMenuClick();
        ASSERT_NE(SuchenDialog, nullptr);
        part<QLineEdit>(SuchenDialog, "SuchenEdit")->setText(name);
        // The answer must be installed before the click, because the click runs the overview's
        // modal loop and returns only after inOverview has closed it.
        kv::test::ModalAnswer answer(
            [&](QWidget *overview) { inOverview(*static_cast<TDBUeber *>(overview)); },
            &TDBUeber::staticMetaObject);
        part<QPushButton>(SuchenDialog, "SuchenBtn")->click();
        EXPECT_TRUE(answer.answered());
    }
    // "Datenmenge löschen" in the overview, answered with "&Ja"; failure is the error box expected then.
    void deleteResult(TDBUeber &overview, const QString &failure = {})
    {
        // The warning box comes first and is answered "&Ja". Any error box is queued after it,
        // since the failure can only show once the deletion has started.
        dialogs.expectExactBox(
            MessageBoxKind::WarningYesNo,
            QStringLiteral("WARNUNG! Die Datensätze werden aus der Tabelle gelöscht! Fortfahren?"),
            MessageBoxButton::Yes);
        if (!failure.isEmpty())
            dialogs.expectExactBox(MessageBoxKind::ApplicationError, failure, MessageBoxButton::Ok);
        part<QPushButton>(&overview, "KriterienLoeschen")->click();
    }

    // Declared before window, so the window is destroyed first and the scripted service outlives
    // it.
    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

TEST_F(SearchCommandsTest, TheSearchesNeedAnOpenCatalogueAndNoTreeBeingBuilt)
{
    const struct {
        const char *command;
        void (TKelvarimondex32Main::*handler)();
        bool duringTreeBuild;
        std::function<bool()> opened;
    } cases[] = {
        {"media search", &TKelvarimondex32Main::SuchenMenuClick, false,
         [] { return SuchenDialog != nullptr && SuchenDialog->isVisible(); }},
        {"free space", &TKelvarimondex32Main::FreienSpeichersuchenItemClick, false,
         [] { return speichersuchen != nullptr && speichersuchen->isVisible(); }},
        {"range", &TKelvarimondex32Main::BereichsuchenItemClick, false,
         [] { return BereichSuchen != nullptr && BereichSuchen->isVisible(); }},
        {"user SQL", &TKelvarimondex32Main::ExecuteSQL1Click, true,
         [] { return DBUeber != nullptr && DBUeber->isVisible(); }},
    };
    // For each command: with the catalogue closed nothing opens; during a tree build only the user
    // SQL opens; with both flags cleared the dialog or overview shows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        window->state().setCatalogueOpen(false);
        (window.get()->*c.handler)();
        EXPECT_FALSE(c.opened());
        window->state().setCatalogueOpen(true);
        window->state().setTreeBuildRunning(true);
        (window.get()->*c.handler)();
        EXPECT_EQ(c.opened(), c.duringTreeBuild);
        window->state().setTreeBuildRunning(false);
        (window.get()->*c.handler)();
        EXPECT_TRUE(c.opened());
    }
}

// A search dialog may stay on screen while its catalogue is closed: its search then finds nothing to
// search and says nothing (the commands that open the dialogs do nothing without a catalogue either).
TEST_F(SearchCommandsTest, ADialogLeftOpenAfterTheCatalogueClosedSearchesNothing)
{
    window->SuchenMenuClick();
    part<QLineEdit>(SuchenDialog, "SuchenEdit")->setText(QStringLiteral("Doom"));
    window->FreienSpeichersuchenItemClick();
    part<QLineEdit>(speichersuchen, "speicher")->setText(QStringLiteral("1"));
    window->BereichsuchenItemClick();
    part<QLineEdit>(BereichSuchen, "Bereich2")->setText(QStringLiteral("9"));
    // The criteria are typed before the catalogue closes, so each search below would have
    // something to look for.
    window->SchliessenItemClick();
    ASSERT_FALSE(window->state().CatalogueOpen());

    const struct {
        QWidget *dialog;
        const char *button;
    } searches[] = {
        {SuchenDialog, "SuchenBtn"}, {speichersuchen, "RxSpeedButton1"}, {BereichSuchen, "RxSpeedButton1"}};
    for (const auto &search : searches) {
        SCOPED_TRACE(search.dialog->objectName().toStdString());
        // A result shown modally would be a search made: it is closed and counted.
        bool shownModally = false;
        // Polls every 50 ms and closes any modal window. A search that showed its result modally
        // then cannot hang the click, and it is recorded.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shownModally = true;
                modal->close();
            }
        });
        closer.start(50);
        part<QPushButton>(search.dialog, search.button)->click();
        closer.stop();
        EXPECT_FALSE(shownModally);
        EXPECT_FALSE(search.dialog->isVisible());
        EXPECT_FALSE(window->KV32SQL.active());
        EXPECT_FALSE(window->state().OverviewSQLMode());
        EXPECT_TRUE(DBUeber == nullptr || !DBUeber->isVisible());
    }
}

TEST_F(SearchCommandsTest, MediaSearchDialogHasItsTenFieldsAndEveryOpeningEmptiesThem)
{
    window->SuchenMenuClick();
    ASSERT_NE(SuchenDialog, nullptr);
    TSuchenDialog &dialog = *SuchenDialog;
    EXPECT_EQ(dialog.windowTitle(), "Suchen");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.parent(), window.get());

    const struct {
        const char *field;
        const char *label;
        int maxLength;
        const char *typed;
        const char *kept; // what the field holds after typing: a mask edit takes digits only
    } fields[] = {
        {"SuchenEdit", "Such&begriff:", 254, "Doom", "Doom"},
        {"MediumNrEdit", "Datenträger-&Nr.:", 5, "12a3456", "12345"},
        {"DriveEdit", "Lauf&werk:", 1, "DE", "D"},
        {"VolLabelEdit", "&Label:", 11, "SPIELE-CD-12345", "SPIELE-CD-1"},
        {"VolIDEdit", "Serienn&ummer:", 8, "1234ABCD99", "1234ABCD"},
        {"groesseEdit", "Gesamte &Größe*:", 6, "65x0000", "650000"},
        {"freespaceEdit", "&Freier Speicher*:", 6, "1000000", "100000"},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        auto *edit = part<QLineEdit>(&dialog, f.field);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), f.maxLength);
        bool labelled = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            labelled |= label->buddy() == edit && label->text() == QString::fromUtf8(f.label);
        EXPECT_TRUE(labelled);
        QTest::keyClicks(edit, QString::fromUtf8(f.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(f.kept));
    }
    for (const char *maskEdit : {"MediumNrEdit", "groesseEdit", "freespaceEdit"})
        EXPECT_EQ(part<QLineEdit>(&dialog, maskEdit)->toolTip(),
                  "Größe des zu suchenden Speicherbereichs in KByte");

    auto *medium = part<QComboBox>(&dialog, "Datentraeger");
    QStringList kinds;
    for (int i = 0; i < medium->count(); ++i)
        kinds.append(medium->itemText(i));
    EXPECT_EQ(kinds, kv::BuiltInLists::mediumKinds());
    for (const char *box : {"Datentraeger", "KategorieEdit", "StatusEdit"}) {
        EXPECT_TRUE(part<QComboBox>(&dialog, box)->isEditable()) << box;
        part<QComboBox>(&dialog, box)->setEditText(QStringLiteral("frei"));
    }
    EXPECT_EQ(part<QComboBox>(&dialog, "KategorieEdit")->lineEdit()->maxLength(), 254);
    EXPECT_EQ(part<QPushButton>(&dialog, "SuchenBtn")->text(), "&Suchen");
    EXPECT_EQ(part<QPushButton>(&dialog, "SuchenBtn")->toolTip(), "Suche starten");
    EXPECT_EQ(part<QPushButton>(&dialog, "RxSpeedButton2")->text(), "S&chließen");
    EXPECT_EQ(part<QPushButton>(&dialog, "RxSpeedButton1")->toolTip(), "Onlinehilfe konsultieren");
    EXPECT_TRUE(part<QLabel>(&dialog, "Label11")->text() == "* Angaben in KByte");
    // After typing there are criteria; the reopening below must empty them again.
    EXPECT_FALSE(dialog.criteria().isEmpty());

    // Esc hides the dialog; the next opening shows it again with every field empty.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    window->Suchen1->trigger();
    EXPECT_EQ(SuchenDialog, &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialog.criteria().isEmpty());
}

TEST_F(SearchCommandsTest, CategoryAndStatusItemsAreReadAgainAtEveryShowing)
{
    auto items = [](const char *box) {
        QStringList list;
        auto *combo = part<QComboBox>(SuchenDialog, box);
        for (int i = 0; i < combo->count(); ++i)
            list.append(combo->itemText(i));
        return list;
    };
    const QString categories = ProgramDir + QStringLiteral("KATLIST.TXT");
    const QString states = ProgramDir + QStringLiteral("STATLIST.TXT");
    window->SuchenMenuClick();
    EXPECT_TRUE(items("KategorieEdit").contains("Spiel, Action"));
    EXPECT_TRUE(items("StatusEdit").contains("Verliehen"));

    SuchenDialog->close();
    QFile::remove(categories);
    {
        QFile file(categories);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The items mix three kinds of line ending, and the byte before "rger" is not valid UTF-8
        // on its own. The list read back is sorted.
        file.write("Zeitschrift\nAnti-Virus\r\n\xc4rger\rSpiel");
    }
    window->SuchenMenuClick();
    EXPECT_EQ(items("KategorieEdit"), QStringList({"Anti-Virus", "Ärger", "Spiel", "Zeitschrift"}));

    // A list that cannot be read: the application's error box, the dialog shown with the items it had.
    SuchenDialog->close();
    QFile::remove(states);
    // With the status list gone the showing still succeeds: one error box, and the status items of
    // the earlier showing stay.
    dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                           QStringLiteral("Kann Datei %1 nicht öffnen").arg(states), MessageBoxButton::Ok);
    window->SuchenMenuClick();
    EXPECT_TRUE(SuchenDialog->isVisible());
    EXPECT_TRUE(items("StatusEdit").contains("Verliehen"));

    // Without the category list the status list is not read at that showing: one box only.
    SuchenDialog->close();
    QFile::remove(categories);
    // The scripted boxes expect this single box, so a second box for the status list would fail
    // the test.
    dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                           QStringLiteral("Kann Datei %1 nicht öffnen").arg(categories),
                           MessageBoxButton::Ok);
    window->SuchenMenuClick();
    EXPECT_TRUE(SuchenDialog->isVisible());
    EXPECT_EQ(items("KategorieEdit"), QStringList({"Anti-Virus", "Ärger", "Spiel", "Zeitschrift"}));
}

TEST_F(SearchCommandsTest, MediaSearchShowsItsResultModallyWithTheBulkDeletion)
{
    bool checked = false;
    // "DOS" matches Dosbox and MS-DOS 6.22 regardless of case and position in the name.
    mediaSearch(QStringLiteral("DOS"), [&](TDBUeber &overview) {
        EXPECT_FALSE(SuchenDialog->isVisible());
        EXPECT_TRUE(overview.isModal());
        EXPECT_TRUE(window->state().OverviewSQLMode());
        EXPECT_FALSE(overview.windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(part<QPushButton>(&overview, "KriterienLoeschen")->isVisible());
        EXPECT_EQ(grid()->dataSource(), &window->KV32SQLDataSource);
        EXPECT_EQ(part<kv::TMyDBNavigator97>(&overview, "DBN")->visibleButtonsMask(), 15);
        EXPECT_FALSE(part<QLineEdit>(&overview, "Springen")->isEnabled());
        QStringList found = gridNames();
        found.sort();
        EXPECT_EQ(found, QStringList({"Dosbox", "MS-DOS 6.22"}));
        checked = true;
        // This button closes the modal overview, which lets the search click return.
        part<QPushButton>(&overview, "RxSpeedButton1")->click();
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(DBUeber->isVisible());
    EXPECT_FALSE(window->state().OverviewSQLMode());
    EXPECT_TRUE(part<QPushButton>(DBUeber, "KriterienLoeschen")->isHidden());
    // The result stays for the result's print and export commands.
    EXPECT_TRUE(window->KV32SQL.active());
    EXPECT_EQ(catalogueNames().size(), Records.size());
}

// The labels under the grid count the rows of the result as soon as it is shown, not those of what the
// overview showed before.
TEST_F(SearchCommandsTest, ThePositionLabelsCountTheResultAsSoonAsItIsShown)
{
    auto labels = [] {
        return part<QLabel>(DBUeber, "Label5")->text() + " von " + part<QLabel>(DBUeber, "Label7")->text();
    };
    // The plain overview counts all five catalogue records. The search for "doom" has two rows,
    // and the overview shown again counts five once more.
    window->UebersichtBtnClick();
    EXPECT_EQ(labels(), "1 von 5");
    QString shown;
    mediaSearch(QStringLiteral("doom"), [&](TDBUeber &overview) {
        shown = labels();
        overview.close();
    });
    EXPECT_EQ(shown, "1 von 2");
    window->UebersichtBtnClick();
    EXPECT_EQ(labels(), "1 von 5");
}

TEST_F(SearchCommandsTest, MediaSearchWithEveryFieldEmptyOnlyClosesTheDialog)
{
    window->SuchenMenuClick();
    part<QPushButton>(SuchenDialog, "SuchenBtn")->click();
    EXPECT_FALSE(SuchenDialog->isVisible());
    EXPECT_EQ(DBUeber, nullptr);
    EXPECT_FALSE(window->KV32SQL.active());
}

TEST_F(SearchCommandsTest, FreeSpaceSearchKeepsSizeAndCheckBoxAndStartsWithMoreThan)
{
    window->FreienSpeichersuchen2->trigger();
    ASSERT_NE(speichersuchen, nullptr);
    Tspeichersuchen &dialog = *speichersuchen;
    // Opening the dialog already creates the overview but leaves it hidden.
    EXPECT_NE(DBUeber, nullptr); // made by the opener
    EXPECT_FALSE(DBUeber->isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Freien Speicher suchen");
    EXPECT_EQ(part<QGroupBox>(&dialog, "werte")->title(), "Werte");
    EXPECT_EQ(
        part<QGroupBox>(&dialog, "werte")->toolTip(),
        "Sollen die Speicherbereiche größer (>), genau gleich (=) oder kleiner (<) als die Eingabe sein?");
    EXPECT_TRUE(part<QRadioButton>(&dialog, "mehrAls")->isChecked());
    EXPECT_EQ(part<QCheckBox>(&dialog, "NullByte")->text(), "Keine 0 Byte-Einträge anzeigen");
    EXPECT_TRUE(part<QCheckBox>(&dialog, "NullByte")->isChecked());
    auto *size = part<QLineEdit>(&dialog, "speicher");
    EXPECT_EQ(size->maxLength(), 9);

    // Without a size nothing happens and the dialog stays.
    part<QPushButton>(&dialog, "RxSpeedButton1")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(window->KV32SQL.active());

    // "Less than 100" finds only Doom and Doom II. MS-DOS's zero is left out while "Keine 0
    // Byte-Einträge anzeigen" is checked, and Word's "abc" is not found either.
    part<QRadioButton>(&dialog, "wenigerAls")->setChecked(true);
    QTest::keyClicks(size, QStringLiteral("100"));
    part<QPushButton>(&dialog, "RxSpeedButton1")->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(DBUeber->isVisible());
    EXPECT_FALSE(DBUeber->isModal());
    EXPECT_TRUE(window->state().OverviewSQLMode());
    EXPECT_TRUE(part<QPushButton>(DBUeber, "KriterienLoeschen")->isHidden());
    QStringList found = gridNames();
    found.sort();
    EXPECT_EQ(found, QStringList({"Doom", "Doom II"}));

    // The size and the check box keep their values at the next opening, while the comparison goes
    // back to "more than".
    part<QCheckBox>(&dialog, "NullByte")->setChecked(false);
    window->FreienSpeichersuchenItemClick();
    EXPECT_TRUE(part<QRadioButton>(&dialog, "mehrAls")->isChecked());
    EXPECT_EQ(size->text(), "100");
    EXPECT_FALSE(part<QCheckBox>(&dialog, "NullByte")->isChecked());
}

TEST_F(SearchCommandsTest, RangeSearchChecksTheOrderAndTakesTheMediumKind)
{
    window->BereichderDatentrgerNrdurchsuchen1->trigger();
    ASSERT_NE(BereichSuchen, nullptr);
    TBereichSuchen &dialog = *BereichSuchen;
    EXPECT_EQ(dialog.windowTitle(), "Bereiche der Datenträgernummer durchsuchen");
    auto *from = part<QLineEdit>(&dialog, "Bereich1");
    auto *to = part<QLineEdit>(&dialog, "Bereich2");
    auto *medium = part<QComboBox>(&dialog, "Datentraeger");
    EXPECT_EQ(from->text(), "0");
    EXPECT_EQ(to->text(), "0");
    EXPECT_EQ(medium->currentText(), QString());
    QStringList kinds;
    for (int i = 0; i < medium->count(); ++i)
        kinds.append(medium->itemText(i));
    // The range dialog lists its own fixed medium kinds, starting with none chosen.
    EXPECT_EQ(kinds, QStringList({"Diskette", "CDROM", "CD-R", "Festplatte", "ZIP", "JAZ", "MO", "Streamer",
                                  "Netzwerk"}));

    from->setText(QStringLiteral("5"));
    to->setText(QStringLiteral("3"));
    dialogs.expectExactBox(
        MessageBoxKind::Notice,
        QStringLiteral("Falscher Wertebereich! Die Werte der rechten Eingabezeile müssen größer "
                       "oder gleich denen der linken sein!"),
        MessageBoxButton::Ok);
    // From 5 to 3 is refused with the notice, and the dialog stays open without running a search.
    part<QPushButton>(&dialog, "RxSpeedButton1")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(window->KV32SQL.active());

    to->clear();
    // An empty upper bound closes the dialog without a search; the next opening shows "0" again.
    part<QPushButton>(&dialog, "RxSpeedButton1")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(window->KV32SQL.active());

    window->BereichsuchenItemClick();
    EXPECT_EQ(to->text(), "0");
    from->setText(QStringLiteral("2"));
    to->setText(QStringLiteral("4"));
    // "cdrom" matches CDROM regardless of case but not CD-R, so the range 2 to 4 gives Dosbox (2)
    // and Word (4), not the Doom records at 3.
    medium->setEditText(QStringLiteral("cdrom"));
    part<QPushButton>(&dialog, "RxSpeedButton1")->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(DBUeber->isVisible());
    QStringList found = gridNames();
    found.sort();
    EXPECT_EQ(found, QStringList({"Dosbox", "Word"}));

    // The next opening starts again from "0" to "0" with no medium kind.
    window->BereichsuchenItemClick();
    EXPECT_EQ(from->text(), "0");
    EXPECT_EQ(medium->currentText(), QString());
}

TEST_F(SearchCommandsTest, UserStatementRunsOnTheCatalogueWithAnyColumns)
{
    UserSQL = kv::settings::defaultUserSql();
    window->ExecuteSQL1->trigger();
    ASSERT_NE(DBUeber, nullptr);
    EXPECT_TRUE(DBUeber->isVisible());
    EXPECT_FALSE(DBUeber->isModal());
    EXPECT_TRUE(window->state().OverviewSQLMode());
    // The default statement returns four columns over all five records; the grid still shows the
    // catalogue's columns.
    EXPECT_EQ(window->KV32SQL.fieldCount(), 4);
    EXPECT_EQ(window->KV32SQL.recordCount(), 5);
    // Columns the result lacks stay empty.
    const kv::DataSetModel *model = grid()->dataModel();
    EXPECT_EQ(model->index(0, 3).data().toString().isEmpty(), false); // Kategorie
    EXPECT_TRUE(model->index(0, 4).data().toString().isEmpty());      // Gesamte_Groesse

    // %1 stands for the open catalogue. The self-join on the unique names gives 5, shown in the
    // Name column.
    UserSQL = QStringLiteral("SELECT count(*) AS Name FROM %1 a JOIN %1 b ON a.Name = b.Name");
    window->ExecuteSQL1Click();
    EXPECT_EQ(gridNames(), QStringList({"5"}));
}

// The statement runs as written: it may read the other catalogues of the folder, alone or beside the open
// one, and they stay as they were.
TEST_F(SearchCommandsTest, UserStatementReadsOtherCataloguesOfTheFolder)
{
    const QString other = env.dataDir() + QStringLiteral("Andere.db");
    kv::test::writeCatalogue(other, {{.name = "Fremd", .category = "Spiel"}});
    const QByteArray before = kv::test::readFile(other);
    // Another catalogue of the same folder can be named by its table name alone.
    UserSQL = QStringLiteral("SELECT * FROM Andere");
    window->ExecuteSQL1->trigger();
    EXPECT_TRUE(DBUeber->isVisible());
    EXPECT_EQ(gridNames(), QStringList({"Fremd"}));

    // Andere holds one Spiel row, so each Doom record joins exactly once and keeps its own order.
    UserSQL = QStringLiteral("SELECT k.Name FROM %1 k JOIN \"Andere.db\" a ON a.Kategorie = 'Spiel' "
                             "WHERE k.Name LIKE 'Doom%' ORDER BY k.Name");
    window->ExecuteSQL1Click();
    EXPECT_EQ(gridNames(), QStringList({"Doom", "Doom II"}));
    window->KV32SQL.close();
    // Reading the other catalogue leaves its file byte for byte as it was.
    EXPECT_EQ(kv::test::readFile(other), before);
}

// The recursive count never ends. With a WHERE that no x meets, it runs without ever giving a row.
const QString EndlessStatement =
    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS Name FROM c");

// Answers the wait box that a long statement brings up, once it shows: blocking the other windows, it
// is stopped by its "Abbrechen" or by Esc.
class WaitBoxAnswer {
public:
    // Polls Form1 every 20 ms and answers once it is visible. It notes whether the wait box is
    // modal before answering, then stops. It must exist before the triggering call, which blocks
    // inside the wait box's loop.
    explicit WaitBoxAnswer(bool byEscape)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, byEscape] {
            if (Form1 == nullptr || !Form1->isVisible())
                return;
            m_timer.stop();
            m_blocking = Form1->isModal();
            if (byEscape)
                QTest::keyClick(Form1, Qt::Key_Escape);
            else
                findNamed<QToolButton>(Form1, QStringLiteral("RxSpeedButton1"))->click();
            m_answered = true;
        });
        m_timer.start(20);
    }
    bool answered() const { return m_answered; }
    bool blocking() const { return m_blocking; }

private:
    QTimer m_timer;
    bool m_answered = false;
    bool m_blocking = false;
};

// A statement that never ends: the overview shows its first rows at once and counts in the background,
// the label giving the rows fetched; closing the overview stops the count.
TEST_F(SearchCommandsTest, AUserStatementThatNeverEndsShowsItsFirstRowsAtOnce)
{
    UserSQL = EndlessStatement;
    window->ExecuteSQL1->trigger();
    ASSERT_TRUE(DBUeber->isVisible());
    EXPECT_TRUE(window->state().OverviewSQLMode());
    // The first rows come at once, and the count label gives the rows fetched so far, not a total.
    EXPECT_EQ(gridNames().mid(0, 3), QStringList({"1", "2", "3"}));
    const int fetched = part<QLabel>(DBUeber, "Label7")->text().toInt();
    EXPECT_GT(fetched, 0);
    EXPECT_FALSE(window->KV32SQL.allRecordsKnown());
    EXPECT_EQ(Form1, nullptr);
    DBUeber->close();
    EXPECT_TRUE(window->KV32SQL.active());
}

// A statement that runs on without a row brings up the wait box after a moment; "Abbrechen" or Esc stops
// it: no box, no overview, nothing open.
TEST_F(SearchCommandsTest, TheWaitBoxStopsAUserStatementThatGivesNoRow)
{
    // Each pass must leave the wait box gone and the cancel flag cleared, so the second pass
    // starts from the same state as the first.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Abbrechen");
        UserSQL = EndlessStatement + QStringLiteral(" WHERE x < 0");
        WaitBoxAnswer answer(byEscape);
        window->ExecuteSQL1->trigger();
        EXPECT_TRUE(answer.answered());
        EXPECT_TRUE(answer.blocking());
        EXPECT_EQ(Form1, nullptr);
        EXPECT_FALSE(window->state().CancelRequested());
        EXPECT_FALSE(window->KV32SQL.active());
        EXPECT_FALSE(window->state().OverviewSQLMode());
        EXPECT_FALSE(DBUeber->isVisible());
    }
}

// "Letzter" on a result that never ends waits in the wait box; "Abbrechen" ends the result at the rows
// fetched, which the overview then shows and counts.
TEST_F(SearchCommandsTest, AbbrechenEndsAnEndlessResultAtTheRowsFetched)
{
    UserSQL = EndlessStatement;
    window->ExecuteSQL1->trigger();
    ASSERT_TRUE(DBUeber->isVisible());
    WaitBoxAnswer answer(false);
    kv::TToolbarButton97 *last = part<kv::TMyDBNavigator97>(DBUeber, "DBN")->button(kv::nav97::nbLast97);
    // "Letzter" has to fetch to the end, which never comes; the wait box shows, and its
    // "Abbrechen" fixes the result at the rows fetched.
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(Form1, nullptr);
    ASSERT_TRUE(window->KV32SQL.allRecordsKnown());
    const int fetched = window->KV32SQL.recordCount();
    EXPECT_GT(fetched, 0);
    // With every row now known, "Letzter" moves straight to the last fetched row, and Ctrl+End
    // makes the label count the same number.
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(window->KV32SQL.recNo(), fetched);
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(part<QLabel>(DBUeber, "Label7")->text(), QString::number(fetched));
}

TEST_F(SearchCommandsTest, AFaultyUserStatementGivesTheEngineMessageAndShowsNothing)
{
    // Statements that write, attach a file or load an extension are refused with this message,
    // which names the catalogue's folder.
    const QString refused = kv::engineMessages::onlyReadingFolder(QFileInfo(cataloguePath()).absolutePath());
    kv::test::writeCatalogue(env.workDir() + QStringLiteral("Draussen.db"), {{.name = "Fremd"}});
    const struct {
        const char *sql;
        QString message;
    } cases[] = {
        {"SELEKT * FROM %1",
         QStringLiteral("Die SQL-Anweisung hat bei „SELEKT“ einen Syntaxfehler. (SQLite: near \"SELEKT\": "
                        "syntax error)")},
        {"SELECT * FROM %1 WHERE Nichtda = 1",
         QStringLiteral("Die Spalte „Nichtda“ gibt es nicht. (SQLite: no such column: Nichtda)")},
        {"SELECT * FROM %1 WHERE",
         QStringLiteral("Die SQL-Anweisung ist unvollständig. (SQLite: incomplete input)")},
        {"SELECT * FROM \"../work/Draussen.db\"",
         QStringLiteral("Die Tabelle „../work/Draussen.db“ gibt es nicht. (SQLite: no such table: "
                        "../work/Draussen.db)")},
        {"DELETE FROM %1 RETURNING Name", refused},
        {"ATTACH DATABASE '/tmp/x.db' AS x", refused},
        {"SELECT load_extension('x')", refused},
    };
    // The cases run with the overview hidden and then shown. A failure changes neither its
    // visibility nor its SQL mode, and leaves KV32SQL closed and the grid empty.
    for (const bool overviewShown : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.sql);
            if (overviewShown)
                window->UebersichtBtnClick();
            const bool modeBefore = window->state().OverviewSQLMode();
            UserSQL = QString::fromUtf8(c.sql);
            dialogs.expectExactBox(MessageBoxKind::ApplicationError, c.message, MessageBoxButton::Ok);
            window->ExecuteSQL1Click();
            ASSERT_NE(DBUeber, nullptr);
            EXPECT_EQ(DBUeber->isVisible(), overviewShown);
            EXPECT_EQ(window->state().OverviewSQLMode(), modeBefore);
            EXPECT_FALSE(window->KV32SQL.active());
            // The grid stays bound to the closed result.
            EXPECT_EQ(grid()->dataSource(), &window->KV32SQLDataSource);
            EXPECT_EQ(grid()->dataModel()->rowCount(), 0);
        }
    }
    EXPECT_EQ(catalogueNames().size(), Records.size());
    // The refused ATTACH created no file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x.db")));
}

TEST_F(SearchCommandsTest, BulkDeletionGoesThroughTheUndoTableAndUndoFastBringsItBack)
{
    mediaSearch(QStringLiteral("doom"), [&](TDBUeber &overview) {
        ASSERT_EQ(gridNames().size(), 2);
        int highest = 0;
        // Records the highest value the progress bar reaches. Two deletions must bring it to 2,
        // its maximum.
        QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                         [&](int value) { highest = std::max(highest, value); });
        deleteResult(overview);
        EXPECT_EQ(highest, 2);
        EXPECT_EQ(window->ProgressBar1->maximum(), 2);
        EXPECT_FALSE(window->ProgressBar1->isVisible());
        EXPECT_EQ(Form1, nullptr);
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_FALSE(window->KV32SQL.controlsDisabled());
        // The result is not read again: its rows stay listed while the records are gone.
        EXPECT_EQ(gridNames().size(), 2);
        overview.close();
    });
    EXPECT_EQ(catalogueNames(), QStringList({"Dosbox", "MS-DOS 6.22", "Word"}));
    EXPECT_FALSE(window->state().CatalogueSaved());
    // Each deleted record was first copied into the undo table; "UndoFAST" writes both back and
    // empties it.
    EXPECT_EQ(window->Undo.recordCount(), 2);
    EXPECT_TRUE(window->UndoFAST->isEnabled());

    dialogs.expectExactBox(MessageBoxKind::Notice,
                           QStringLiteral("Alle Datensätze wurden in die Hauptdatenbank zurückgeschrieben."),
                           MessageBoxButton::Ok);
    window->UndoFAST->trigger();
    EXPECT_EQ(catalogueNames(), QStringList({"Doom", "Doom II", "Dosbox", "MS-DOS 6.22", "Word"}));
    EXPECT_EQ(window->Undo.recordCount(), 0);
}

TEST_F(SearchCommandsTest, AbbrechenInTheWaitBoxStopsAfterTheCurrentRow)
{
    // The user presses "Abbrechen" while the first record is being deleted.
    auto afterDelete = window->KV32.afterDelete;
    // Wraps the catalogue's own afterDelete and presses the wait box's "Abbrechen" right after the
    // first record is gone.
    window->KV32.afterDelete = [&](kv::DataSet &dataSet) {
        afterDelete(dataSet);
        ASSERT_NE(Form1, nullptr);
        EXPECT_TRUE(Form1->isVisible());
        findNamed<QToolButton>(Form1, QStringLiteral("RxSpeedButton1"))->click();
    };
    // "o" matches all five names, as the second run, which deletes them all, confirms.
    mediaSearch(QStringLiteral("o"), [&](TDBUeber &overview) {
        deleteResult(overview);
        overview.close();
    });
    // Only the record deleted before the cancel is gone, and the cancel flag is cleared again
    // afterwards.
    EXPECT_EQ(catalogueNames().size(), Records.size() - 1);
    EXPECT_FALSE(window->state().CancelRequested());

    // The next deletion starts afresh.
    window->KV32.afterDelete = afterDelete;
    mediaSearch(QStringLiteral("o"), [&](TDBUeber &overview) {
        deleteResult(overview);
        overview.close();
    });
    EXPECT_EQ(catalogueNames(), QStringList());
}

// What the run sets up: wait box, frozen grid, busy flag, progress bar, grouped writes.
void expectRunUndone(TKelvarimondex32Main &window)
{
    EXPECT_FALSE(window.ProgressBar1->isVisible());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(window.state().CatalogueBusy());
    EXPECT_FALSE(window.state().CancelRequested());
    EXPECT_FALSE(window.KV32SQL.controlsDisabled());
    EXPECT_FALSE(window.KV32.inBatch());
    EXPECT_FALSE(window.Undo.inBatch());
}

TEST_F(SearchCommandsTest, AFailedDeletionEndsTheRunWithEverythingUndone)
{
    // The undo table holds "Doom II" with other values: its deletion cannot be recorded and is refused.
    kv::test::appendRow(window->Undo, {.name = "Doom II", .mediumNumber = 99});
    // The undo table already holds a different "Doom II". Copying the real "Doom II" there breaks
    // its key, so the run fails on the second row.
    mediaSearch(QStringLiteral("doom"), [&](TDBUeber &overview) {
        deleteResult(overview, kv::engineMessages::keyTaken(
                                   {{QStringLiteral("Programmname"), QStringLiteral("Doom II")}}));
        expectRunUndone(*window);
        overview.close();
    });
    // "Doom" came first and is gone, with its undo copy; "Doom II" stays.
    EXPECT_EQ(catalogueNames(), QStringList({"Doom II", "Dosbox", "MS-DOS 6.22", "Word"}));
    // The first row's deletion stands: Doom is gone from the catalogue and its undo copy is kept.
    EXPECT_TRUE(window->Undo.locate(QStringLiteral("Name"), {QStringLiteral("Doom")}));
}

TEST_F(SearchCommandsTest, APendingRecordThatCannotBePostedStopsTheRunBeforeAnyDeletion)
{
    mediaSearch(QStringLiteral("doom"), [&](TDBUeber &overview) {
        // An unposted new record named Word clashes with the existing Word. Posting it before the
        // deletion fails, and the run stops before any record is deleted.
        window->KV32.append();
        window->KV32.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Word"));
        deleteResult(overview, kv::engineMessages::keyTaken(
                                   {{QStringLiteral("Programmname"), QStringLiteral("Word")}}));
        expectRunUndone(*window);
        // The failed post leaves the new record in insert state, so it is cancelled here before
        // the overview closes.
        EXPECT_EQ(window->KV32.state(), kv::DataSetState::Insert);
        window->KV32.cancel();
        overview.close();
    });
    EXPECT_EQ(catalogueNames().size(), Records.size());
}

// Every other window is blocked while the media search's overview is modal; the record editor opened
// from it by a double-click becomes a window of the overview (in front, taking input) until it closes.
TEST_F(SearchCommandsTest, TheRecordEditorOpenedFromTheModalOverviewTakesInput)
{
    mediaSearch(QStringLiteral("doom"), [&](TDBUeber &overview) {
        const QPoint firstRow = grid()->visualRect(grid()->dataModel()->index(0, 0)).center();
        // A double-click on the first row (Doom) opens the record editor on that record.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, firstRow);
        ASSERT_NE(Programmdateneingeben, nullptr);
        EXPECT_TRUE(Programmdateneingeben->isVisible());
        EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Name")).asString(), "Doom");
        EXPECT_EQ(Programmdateneingeben->windowHandle()->transientParent(), overview.windowHandle());
        overview.close();
    });
    // After the overview closes, the editor belongs to the main window again.
    EXPECT_EQ(Programmdateneingeben->windowHandle()->transientParent(), window->windowHandle());
}

} // namespace
