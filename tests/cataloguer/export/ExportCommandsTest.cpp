// The export commands of the main window as a user runs them: the menu item, the export dialog, the
// save dialog, the overwrite question, the file written, and the window's state afterwards.
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/export/ASCIIExport.h"
#include "cataloguer/export/ASCIIExportSQL.h"
#include "cataloguer/export/HTMLExport.h"
#include "controls/AnimatedImage.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace kv::test {
namespace {

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

const QString OverwriteQuestion =
    QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?");
// Seven spaces, 71 dashes and CRLF, the line that closes each record in the text export.
const QByteArray Separator = "       " + QByteArray(71, '-') + "\r\n";
// A blank line, two title lines indented by 26 and 33 spaces, then three line ends before the
// first record.
const QByteArray Header = "\r\n" + QByteArray(26, ' ') + "Kelvarimondex Export-Tool\r\n" +
                          QByteArray(33, ' ') + "Version 3.20\r\n\r\n\r\n";
// A blank line, then the end marker indented by 18 spaces.
const QByteArray Trailer = "\r\n" + QByteArray(18, ' ') + ">>>>>>>>>>>>>>  Datei Ende  <<<<<<<<<<<<<< \r\n";

// What the status bar showed while an export ran.
struct Watch {
    // Counts progress values other than 0, the ones counted in watchProgress.
    int steps = 0;
    // Stays -1 if the bar never moved.
    int maximum = -1;
    // Starts true and is combined with AND, so a single step with the bar hidden leaves it false.
    bool barShown = true;
    // Starts false and is combined with OR, so one step with the warning shown is enough to set
    // it.
    bool warningShown = false;
    // Like barShown, true only if the catalogue was busy at every step.
    bool busy = true;
};

class ExportCommands : public SavingFixture {
protected:
    // Each test starts with a saved catalogue of three records whose names are out of name order,
    // plus a KategorieIndex the tests use to set a different order. An "ausgabe" folder is created
    // for the exported files.
    void SetUp() override
    {
        SavingFixture::SetUp();
        createWindow();
        catalogue = env.workDir() + QStringLiteral("daten/kat.db");
        CatalogueText text;
        text.fields = {QStringLiteral("Name"), QStringLiteral("DatentraegerNr"),
                       QStringLiteral("Datentraeger"), QStringLiteral("Status"), QStringLiteral("Kategorie")};
        text.records = {{"Zork", "3", "Diskette", "Original", "Abenteuer"},
                        {"Doom", "12", "CD-ROM", "Kopie", "Action"},
                        {"Myst", "7", "CD-ROM", "", "Abenteuer"}};
        createCatalogueFrom(catalogue, text);
        Table index;
        index.setTableName(catalogue);
        // Added before the window's table is opened, since an index cannot be added while the
        // table is open.
        index.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
        window->KV32.setTableName(catalogue);
        window->KV32.open();
        window->state().setCatalogueOpen(true);
        // Marks the catalogue as both open and saved in the window's state.
        window->state().setCatalogueSaved(true);
        window->AktiviereControls();
        out = env.workDir() + QStringLiteral("ausgabe/");
        QDir().mkpath(out);
    }

    // Records the status bar at every step of the progress bar.
    void watchProgress()
    {
        // The connection is bound to the window, so it ends when the window is destroyed.
        QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window.get(), [this](int value) {
            // 0 is the bar being reset, not a step of the export.
            if (value == 0)
                return;
            ++watch.steps;
            // The maximum is read at each step, so it holds the one in force while the export
            // runs.
            watch.maximum = window->ProgressBar1->maximum();
            watch.barShown = watch.barShown && !window->ProgressBar1->isHidden();
            watch.warningShown = watch.warningShown || !window->Warning->isHidden();
            watch.busy = watch.busy && window->state().CatalogueBusy();
        });
    }

    void expectIdle() const
    {
        // The state every export must leave behind, whether it succeeded, failed or was cancelled.
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_TRUE(window->ProgressBar1->isHidden());
        EXPECT_TRUE(window->Warning->isHidden());
    }

    // Scripts the next save dialog to return this name in the output folder.
    void answerSave(const QString &name) { dialogs.answerFileDialog({{name}, out}); }

    QString catalogue;
    QString out;
    Watch watch;
};

// Every caption is whole and no two controls of one box cover each other, whatever the desktop's font.
void expectCaptionsFit(QWidget *dialog)
{
    const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // Hidden buttons and buttons that were never laid out have no caption to fit.
        if (button->isHidden() || button->width() == 0)
            continue;
        // A button narrower than its size hint would cut its caption.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        for (QAbstractButton *other : buttons) {
            // Only buttons in the same parent are compared, since geometry() is relative to the
            // parent.
            if (other != button && other->parentWidget() == button->parentWidget() && !other->isHidden() &&
                other->width() > 0) {
                EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                    << button->objectName().toStdString() << " " << other->objectName().toStdString();
            }
        }
        // QRect::right() is left + width - 1, so a button may reach the parent's last pixel but
        // not beyond it.
        EXPECT_LE(button->geometry().right(), button->parentWidget()->width());
    }
}

// The text dialog as a user leaves it: Status ticked besides the boxes ticked at the start.
ModalAnswer::Action tickStatusAndConfirm()
{
    // Only Status is ticked here; the other boxes keep their starting state before "&Ok" is
    // clicked.
    return [](QWidget *dialog) {
        findNamed<QCheckBox>(dialog, QStringLiteral("StatCheckBox"))->setChecked(true);
        ModalAnswer::clickButton(QStringLiteral("&Ok"))(dialog);
    };
}

TEST_F(ExportCommands, TheDialogStartsWithTheBoxesOfItsDesign)
{
    struct Box {
        const char *name;
        const char *caption;
        bool checked;
        bool enabled;
    };
    // The Programmname box is ticked but disabled, so the name cannot be left out of an export.
    const Box boxes[] = {{"ProgCheckBox", "&Programmname", true, false},
                         {"MedNrCheckBox", "Datenträger-&Nr.", true, true},
                         {"AnzCheckBox", "Anzahl Datenträger", false, true},
                         {"InfoCheckBox", "Datenträger Informationen", false, true},
                         {"MedCheckBox", "&Datenträger", true, true},
                         {"StatCheckBox", "Status", false, true},
                         {"DateCheckBox", "Datum/Uhrzeit", false, true},
                         {"KatCheckBox", "Kategorie", true, true}};
    // The same boxes are checked in the text dialog and in the HTML dialog.
    for (const char *item : {"ASCIIItem", "ExpHTMLItem"}) {
        // Captures item by reference, so the answer checks the dialog against the item of this
        // round of the loop.
        ModalAnswer answer([&](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QByteArray(item) == "ASCIIItem"
                                                 ? QStringLiteral("Daten in ASCII-Datei exportieren")
                                                 : QStringLiteral("Daten in HTML-Datei exportieren"));
            // The designed size, wider where the desktop's font needs it.
            EXPECT_EQ(dialog->height(), QByteArray(item) == "ASCIIItem" ? 200 : 249);
            // A minimum only, since the dialog may grow to fit the desktop's font.
            EXPECT_GE(dialog->width(), 313);
            for (const Box &box : boxes) {
                auto *check = findNamed<QCheckBox>(dialog, QLatin1String(box.name));
                ASSERT_NE(check, nullptr);
                EXPECT_EQ(check->text(), QString::fromUtf8(box.caption)) << box.name;
                EXPECT_EQ(check->isChecked(), box.checked) << box.name;
                EXPECT_EQ(check->isEnabled(), box.enabled) << box.name;
            }
            if (QByteArray(item) == "ExpHTMLItem") {
                // The HTML dialog's extra boxes: Memo starts unticked and DatenTeilen ticked.
                EXPECT_FALSE(findNamed<QCheckBox>(dialog, QStringLiteral("Memo"))->isChecked());
                EXPECT_TRUE(findNamed<QCheckBox>(dialog, QStringLiteral("DatenTeilen"))->isChecked());
            }
            expectCaptionsFit(dialog);
            // Esc closes it without asking for a file.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        ASSERT_TRUE(triggerNamed(window.get(), QLatin1String(item)));
        EXPECT_TRUE(answer.answered());
    }
    // Neither dialog went on to a save dialog, and no file was written.
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
    EXPECT_TRUE(filesIn(out).isEmpty());
}

TEST_F(ExportCommands, TheCatalogueGoesOutInNameOrderAndStaysInIt)
{
    // The export is run with another order set, to check the order it writes in and the order it
    // leaves.
    window->KV32.setIndexName(QStringLiteral("KategorieIndex"));
    watchProgress();
    answerSave(QStringLiteral("liste"));
    ModalAnswer answer(tickStatusAndConfirm());
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIItem")));
    ASSERT_TRUE(answer.answered());

    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    const FileDialogRequest &request = dialogs.fileDialogs()[0].request;
    EXPECT_EQ(request.title, QStringLiteral("Daten in das ASCII-Format exportieren"));
    EXPECT_EQ(request.filter, QStringLiteral("ASCII-Datei (*.TXT)|*.TXT"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("*.TXT"));
    EXPECT_EQ(request.fileName, QStringLiteral("kat"));
    // The save dialog does not ask about overwriting; the export asks itself, with
    // OverwriteQuestion.
    EXPECT_FALSE(request.overwritePrompt);

    // Doom, Myst, Zork in name order, numbered from 1. Myst has no Status line because its Status
    // is empty.
    EXPECT_EQ(readFile(out + QStringLiteral("liste.TXT")),
              Header +
                  "     1 Doom\r\n       Datentraegernummer: 12\r\n       Datentraeger: CD-ROM\r\n"
                  "       Status: Kopie\r\n       Kategorie: Action\r\n" +
                  Separator +
                  "     2 Myst\r\n       Datentraegernummer: 7\r\n       Datentraeger: CD-ROM\r\n"
                  "       Kategorie: Abenteuer\r\n" +
                  Separator +
                  "     3 Zork\r\n       Datentraegernummer: 3\r\n       Datentraeger: Diskette\r\n"
                  "       Status: Original\r\n       Kategorie: Abenteuer\r\n" +
                  Separator + Trailer);
    // After the export the table has no index name set, not the KategorieIndex it had before.
    EXPECT_EQ(window->KV32.indexName(), QString());
    // One progress step for each of the three records.
    EXPECT_EQ(watch.steps, 3);
    EXPECT_EQ(watch.maximum, 3);
    EXPECT_TRUE(watch.barShown);
    EXPECT_TRUE(watch.warningShown);
    EXPECT_TRUE(watch.busy);
    expectIdle();
    // The export dialog's global pointer is cleared once it closes.
    EXPECT_EQ(DateiASCIIExp, nullptr);
}

struct OverwriteCase {
    // chosen is the name typed into the save dialog, and written is the file name the export makes
    // from it.
    const char *chosen;
    const char *written;
    MessageBoxButton answer;
    bool replaced;
};

class Overwrite : public ExportCommands, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, OnlyJaReplacesAnExistingFile)
{
    const OverwriteCase c = GetParam();
    // The old file holds "alt", so its content shows whether it was replaced.
    const QString written = env.writeFile(QStringLiteral("ausgabe/") + QLatin1String(c.written), "alt");
    answerSave(QLatin1String(c.chosen));
    // Both Yes and No answers are scripted; only Yes may replace the file.
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, OverwriteQuestion, c.answer);
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIItem")));
    // The content is still "alt" exactly when the file was not meant to be replaced.
    EXPECT_EQ(readFile(written) == "alt", !c.replaced);
    // Only the existing file is there: no second file under another spelling of the name.
    EXPECT_EQ(filesIn(out), QStringList{QLatin1String(c.written)});
    expectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Names, Overwrite,
    ::testing::Values(OverwriteCase{"liste.Txt", "liste.Txt", MessageBoxButton::Yes, true},
                      OverwriteCase{"liste.Txt", "liste.Txt", MessageBoxButton::No, false},
                      OverwriteCase{"liste.TXT.bak", "liste.TXT.bak.TXT", MessageBoxButton::Yes, true},
                      OverwriteCase{"liste", "liste.TXT", MessageBoxButton::No, false}));

TEST_F(ExportCommands, ACancelledSaveDialogWritesNothing)
{
    dialogs.cancelFileDialog();
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    // ASCIIDateienTXT1 is another menu item that starts the text export.
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIDateienTXT1")));
    // The export dialog was answered before the save dialog was cancelled.
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(filesIn(out).isEmpty());
    expectIdle();
}

TEST_F(ExportCommands, AbbrechenClosesTheDialogWithoutAskingForAFile)
{
    // Leaving the HTML dialog by "&Abbrechen" must end the command before any save dialog.
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Abbrechen")));
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ExpHTMLItem")));
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
}

// A file that cannot be made is reported before the catalogue is touched: its order stays.
TEST_F(ExportCommands, AFileThatCannotBeMadeIsReportedAndTheCatalogueKeepsItsOrder)
{
    window->KV32.setIndexName(QStringLiteral("KategorieIndex"));
    // A folder under the output folder that does not exist.
    const QString missing = out + QStringLiteral("fehlt/");
    dialogs.answerFileDialog({{QStringLiteral("liste")}, missing});
    dialogs.expectExactBox(
        MessageBoxKind::Error,
        QStringLiteral("Fehler: Die Datei „%1liste.TXT“ kann nicht angelegt werden: Der Ordner "
                       "existiert nicht.")
            .arg(missing),
        MessageBoxButton::Cancel);
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIItem")));
    // Unlike a successful export, which leaves no index set, this failure leaves the catalogue's
    // order as it was.
    EXPECT_EQ(window->KV32.indexName(), QStringLiteral("KategorieIndex"));
    expectIdle();
}

// The medium fills up during the export: the user hears why, the old file is still there and whole.
TEST_F(ExportCommands, AFullMediumKeepsTheOldFileAndClearsTheStatusBar)
{
    CatalogueText many;
    many.fields = {QStringLiteral("Name"), QStringLiteral("Kategorie")};
    // 3000 records, enough to pass the file size limit set below.
    for (int i = 0; i < 3000; ++i)
        many.records.append({QStringLiteral("Programm %1").arg(i), QStringLiteral("Kategorie %1").arg(i)});
    // The table is closed while its file is replaced, then reopened with the new records.
    window->KV32.close();
    createCatalogueFrom(catalogue, many);
    window->KV32.open();
    const QString old = env.writeFile(QStringLiteral("ausgabe/kat.HTML"), "alte Seite");
    answerSave(QStringLiteral("kat.HTML"));
    // The existing page is to be replaced, so the write has to fail part way through.
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, OverwriteQuestion, MessageBoxButton::Yes);
    dialogs.expectBox(MessageBoxKind::Error,
                      QStringLiteral("kann nicht geschrieben werden: Die Datei wird zu groß."),
                      MessageBoxButton::Cancel);
    {
        // The size limit applies only inside this block, so files the test reads afterwards are
        // not affected.
        const FileSizeLimit limit(64 * 1024);
        ModalAnswer answer([](QWidget *dialog) {
            // Unticking DatenTeilen asks for one page, so everything goes into kat.HTML.
            findNamed<QCheckBox>(dialog, QStringLiteral("DatenTeilen"))->setChecked(false);
            ModalAnswer::clickButton(QStringLiteral("&Ok"))(dialog);
        });
        ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ExpHTMLItem")));
    }
    // The failed write left the old file as it was.
    EXPECT_EQ(readFile(old), "alte Seite");
    // No other file is left behind in the output folder.
    EXPECT_EQ(filesIn(out), QStringList{"kat.HTML"});
    expectIdle();
}

TEST_F(ExportCommands, AQueryResultGoesOutInItsOwnOrderWithItsColumns)
{
    window->KV32.setIndexName(QStringLiteral("KategorieIndex"));
    window->KV32SQL.setDatabaseName(env.workDir() + QStringLiteral("daten"));
    // The query orders by medium number descending, 12, 7, 3, which gives Doom, Myst, Zork. It
    // selects no Status column, so ticking Status adds no lines.
    window->KV32SQL.setSql(
        QStringLiteral("SELECT Name, DatentraegerNr FROM kat ORDER BY DatentraegerNr DESC"));
    window->KV32SQL.open();
    watchProgress();
    answerSave(QStringLiteral("abfrage"));
    ModalAnswer answer(tickStatusAndConfirm());
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("DatenmengeexportierenASCII1")));
    ASSERT_TRUE(answer.answered());
    // The suggested file name comes from the catalogue even when a query's result is exported.
    EXPECT_EQ(dialogs.fileDialogs().value(0).request.fileName, QStringLiteral("kat"));
    EXPECT_EQ(readFile(out + QStringLiteral("abfrage.TXT")),
              Header + "     1 Doom\r\n       Datentraegernummer: 12\r\n" + Separator +
                  "     2 Myst\r\n       Datentraegernummer: 7\r\n" + Separator +
                  "     3 Zork\r\n       Datentraegernummer: 3\r\n" + Separator + Trailer);
    EXPECT_EQ(watch.maximum, 3);
    EXPECT_FALSE(watch.warningShown) << "the query's export shows the progress bar only";
    // Exporting the query leaves the catalogue's own order untouched.
    EXPECT_EQ(window->KV32.indexName(), QStringLiteral("KategorieIndex"));
    expectIdle();
    EXPECT_EQ(DateiASCIIExpSQL, nullptr);
}

// The query is listed in an overview that may be modal: the export dialog comes in front of it.
TEST_F(ExportCommands, TheQueryDialogComesInFrontOfAModalOverview)
{
    QDialog overview(window.get());
    // Application-modal, like a modal overview; the wait below holds until Qt reports it as the
    // active modal widget.
    overview.setWindowModality(Qt::ApplicationModal);
    overview.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &overview);
    QWidget *parent = nullptr;
    ModalAnswer answer([&parent](QWidget *dialog) {
        // Records which window the export dialog was made for, then closes it.
        parent = dialog->parentWidget();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Called directly, since the modal overview blocks input to the main window's menu.
    window->DatenmengeexportierenASCII1Click();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(parent, &overview);
}

// A record still being entered is part of what the user sees: it is written, not dropped.
TEST_F(ExportCommands, ARecordBeingEnteredIsPostedAndExported)
{
    // Leaves a new record with this name being entered in the window's table.
    appendPending(QStringLiteral("Anno 1602"));
    answerSave(QStringLiteral("liste"));
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIItem")));
    // In name order "Anno 1602" comes before Doom, so it is written as record 1.
    EXPECT_TRUE(readFile(out + QStringLiteral("liste.TXT")).contains("     1 Anno 1602\r\n"));
    EXPECT_FALSE(window->KV32.isEditing());
    // The record was posted into the catalogue file, not just written to the export.
    EXPECT_EQ(namesIn(catalogue), QStringList({"Anno 1602", "Doom", "Myst", "Zork"}));
}

// The rule of the record editor holds for the exports too: a record without a name is never stored.
TEST_F(ExportCommands, ARecordBeingEnteredWithoutANameIsDroppedNotStored)
{
    appendPending(QString());
    // A value in another field, so the record is not blank apart from its missing name.
    window->KV32.fieldByName(QStringLiteral("DatentraegerNr")).setAsString(QStringLiteral("9"));
    answerSave(QStringLiteral("liste"));
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("ASCIIItem")));
    EXPECT_FALSE(window->KV32.isEditing());
    EXPECT_EQ(namesIn(catalogue), QStringList({"Doom", "Myst", "Zork"}));
    // Only three records are written, so no fourth numbered record appears.
    EXPECT_FALSE(readFile(out + QStringLiteral("liste.TXT")).contains("     4 "));
}

TEST_F(ExportCommands, HtmlPagesAreSplitByInitialLetter)
{
    watchProgress();
    answerSave(QStringLiteral("spiele"));
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ok")));
    // HTMLDateienHTML1 is another menu item that starts the HTML export; DatenTeilen is ticked at
    // the start.
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("HTMLDateienHTML1")));
    ASSERT_TRUE(answer.answered());
    const FileDialogRequest &request = dialogs.fileDialogs().value(0).request;
    EXPECT_EQ(request.title, QStringLiteral("Daten in das HTML-Format exportieren"));
    EXPECT_EQ(request.filter, QStringLiteral("HTML-Dateien (*.HTML)|*.HTML"));
    EXPECT_EQ(request.fileName, QStringLiteral("kat"));
    // The index page plus one page for each initial letter that occurs: D, M and Z.
    EXPECT_EQ(filesIn(out), QStringList({"spiele.HTML", "spiele_D.HTML", "spiele_M.HTML", "spiele_Z.HTML"}));
    const QByteArray index = readFile(out + QStringLiteral("spiele.HTML"));
    // The index links to each letter's page by its file name.
    EXPECT_TRUE(index.contains("<A HREF=\"spiele_M.HTML\">M</A>"));
    EXPECT_TRUE(readFile(out + QStringLiteral("spiele_D.HTML")).contains("<FONT SIZE=4>Doom</B>"));
    // Three steps, one for each record, as in the text export.
    EXPECT_EQ(watch.maximum, 3);
    EXPECT_TRUE(watch.warningShown);
    expectIdle();
    EXPECT_EQ(HTMLExp, nullptr);
}

TEST_F(ExportCommands, TheDbaseDialogRemembersItsNameAndNeinKeepsTheFile)
{
    answerSave(QStringLiteral("kat"));
    // The dBase export has no dialog of its own, so the save dialog comes straight away.
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("dBaseItem")));
    const QString path = out + QStringLiteral("kat.DBF");
    ASSERT_TRUE(QFileInfo::exists(path));
    const QByteArray first = readFile(path);

    // A record is added so that a file written again would differ from the first.
    window->KV32.append();
    window->KV32.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Neu"));
    window->KV32.post();
    answerSave(QStringLiteral("kat"));
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, OverwriteQuestion, MessageBoxButton::No);
    ASSERT_TRUE(triggerNamed(window.get(), QStringLiteral("dBaseIVDateienDBF1")));
    ASSERT_EQ(dialogs.fileDialogs().size(), 2);
    // The first save dialog suggests no name.
    EXPECT_EQ(dialogs.fileDialogs()[0].request.fileName, QString()) << "nothing preset at first";
    // The second one suggests the whole path chosen the first time.
    EXPECT_EQ(dialogs.fileDialogs()[1].request.fileName, path) << "the name chosen before";
    EXPECT_EQ(dialogs.fileDialogs()[1].request.title,
              QStringLiteral("Daten in das dBase-Format exportieren"));
    EXPECT_EQ(dialogs.fileDialogs()[1].request.filter, QStringLiteral("dBase IV (*.DBF)|*.DBF"));
    // Answering No kept the first file byte for byte, even though the catalogue has changed.
    EXPECT_EQ(readFile(path), first);
    expectIdle();
}

// Without a catalogue, or while the tree is being built, the export commands do nothing.
TEST_F(ExportCommands, CommandsWaitForACatalogueAndTheTree)
{
    using Command = void (TKelvarimondex32Main::*)();
    // All four export commands are run once while the tree is being built and once with no
    // catalogue open.
    for (Command command :
         {&TKelvarimondex32Main::ASCIIItemClick, &TKelvarimondex32Main::ExpHTMLItemClick,
          &TKelvarimondex32Main::dBaseItemClick, &TKelvarimondex32Main::DatenmengeexportierenASCII1Click}) {
        window->state().setTreeBuildRunning(true);
        (window.get()->*command)();
        // Each flag is reset before the next one is set, so each call is blocked by one condition
        // only.
        window->state().setTreeBuildRunning(false);
        window->state().setCatalogueOpen(false);
        (window.get()->*command)();
        window->state().setCatalogueOpen(true);
    }
    // No command reached a save dialog in either state.
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
}

} // namespace
} // namespace kv::test
