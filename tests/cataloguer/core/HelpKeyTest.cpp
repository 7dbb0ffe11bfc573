// F1 as a user presses it: in each window that carries a help context, on a highlighted menu item, and
// in the main window; the page handed to the desktop's opener is the one that covers it.
#include "tests/cataloguer/support/SavingFixture.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/export/ASCIIExport.h"
#include "cataloguer/export/ASCIIExportSQL.h"
#include "cataloguer/export/HTMLExport.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"
#include "cataloguer/print/QREin.h"
#include "cataloguer/print/QREinSQL.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/search/SucheBereich.h"
#include "cataloguer/search/Suchen.h"
#include "cataloguer/search/SuchenSpeicher.h"
#include "cataloguer/shell/About.h"
#include "cataloguer/tree/Uebers.h"
#include "components/InfoBox.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/RecordingOpener.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace kv::test {
namespace {

// The help pages in the source tree. SetUp copies them into the program folder, and the page table
// test checks them directly. Pages here lack the "hilfe/" prefix that help page names carry.
const QString helpSource = QStringLiteral(KV32_SOURCE_DIR "/resources/hilfe/");

// Each test gets a shown main window from SavingFixture, a RecordingOpener rooted in the work
// folder, and the shipped help pages copied into the program folder's "hilfe" subfolder.
class HelpKey : public SavingFixture {
protected:
    void SetUp() override
    {
        SavingFixture::SetUp();
        // Made before the main window is created and shown, so it already exists for any key the
        // test presses.
        opener = std::make_unique<RecordingOpener>(env.workDir());
        // The shipped pages, so that a page the table names but nobody ships is never opened.
        QDir().mkpath(env.programDir() + QStringLiteral("hilfe"));
        // Only files are copied. QFile::copy leaves an existing target untouched and returns
        // false.
        for (const QString &page : QDir(helpSource).entryList(QDir::Files))
            QFile::copy(helpSource + page, env.programDir() + QStringLiteral("hilfe/") + page);
        // The lists the media search reads as it is shown.
        for (const char *list : {"KATLIST.TXT", "STATLIST.TXT"})
            QFile::copy(QStringLiteral(KV32_SOURCE_DIR "/resources/") + QLatin1String(list),
                        env.programDir() + QLatin1String(list));
        // Shown so that the main window can be made active and take F1 in its own test.
        createWindow().show();
    }
    void TearDown() override
    {
        // The base teardown runs first. The opener is released only afterwards, so it outlives
        // whatever that teardown closes.
        SavingFixture::TearDown();
        opener.reset();
    }

    // The pages opened so far, relative to the program folder; waits for the one the last key opened.
    QStringList opened(qsizetype expected) const
    {
        // The opener reports absolute paths. Cutting off the program folder's length turns
        // "<programDir>hilfe/index.html" into "hilfe/index.html", which is the form the cases use.
        QStringList pages = opener->opened(expected);
        for (QString &page : pages)
            page.remove(0, env.programDir().size());
        return pages;
    }

    // F1 where the focus of a dialog on screen is.
    static void pressF1At(QWidget *dialog)
    {
        // If nothing in the dialog has focus, the key goes to the dialog itself so that it is
        // still delivered.
        QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_F1);
    }

    // Shows window, makes it the active one and presses F1 where its focus is.
    static void pressF1In(QWidget *window)
    {
        // The window must be shown before it can be activated.
        window->show();
        window->activateWindow();
        // EXPECT, not ASSERT: if the desktop never activates the window, the failure names it and
        // the key is still sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
        // The key goes to the focused child where there is one, as a real key press would.
        QWidget *focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
    }

    std::unique_ptr<RecordingOpener> opener;
};

// title names the generated test, create builds the window on the fixture's main window, and page
// is the expected path relative to the program folder.
struct WindowCase {
    const char *title;
    std::function<std::unique_ptr<QWidget>(TKelvarimondex32Main &)> create;
    const char *page;
};

// Windows without a page of their own (the print settings, the tree and the about box) expect the
// index. Each title must be unique and usable in a test name, since it becomes the test's suffix.
const WindowCase windowCases[] = {
    {"TextExport",
     [](auto &main) {
         return std::make_unique<TDateiASCIIExp>(
             &main, kv::ExportTarget{main.state(), main.KV32, main.ASCIIExport}, main);
     },
     "hilfe/datei_ascii_exp.html"},
    {"TextExportOfAQuery",
     [](auto &main) {
         return std::make_unique<TDateiASCIIExpSQL>(
             &main, kv::ExportTarget{main.state(), main.KV32, main.ASCIIExport}, main);
     },
     "hilfe/datei_ascii_exp.html"},
    {"HtmlExport",
     [](auto &main) {
         return std::make_unique<THTMLExp>(&main, kv::ExportTarget{main.state(), main.KV32, main.HTMLExport},
                                           main);
     },
     "hilfe/datei_html_exp.html"},
    {"PrintSettings", [](auto &main) { return std::make_unique<TQREinstell>(&main, main.KV32); },
     "hilfe/index.html"},
    {"PrintSettingsOfAQuery",
     [](auto &main) { return std::make_unique<TQREinstellSQL>(&main, main.KV32, main.KV32SQL); },
     "hilfe/index.html"},
    {"ScanWindow",
     [](auto &main) { return std::make_unique<TProgrammdateneinlesen>(&main, main.scanLinks()); },
     "hilfe/b_eingabe.html"},
    {"FileSearch",
     [](auto &main) { return std::make_unique<TDateiSuchenForm>(main, main.fileSearchLinks()); },
     "hilfe/s_datei_suchen.html"},
    {"Removal", [](auto &main) { return std::make_unique<TAuswahl>(main, main.mediumRemovalLinks()); },
     "hilfe/daten_entfernen.html"},
    {"Undo",
     [](auto &main) {
         return std::make_unique<TUndoForm>(&main, main.state(), main.Undo, main.UndoDataSource, main.KV32);
     },
     "hilfe/b_undo.html"},
    {"Tree",
     [](auto &main) {
         return std::make_unique<TUebersicht>(main, kv::TreeWindowLinks{main.state(), main.KV32, main, main});
     },
     "hilfe/index.html"},
    {"AboutBox", [](auto &main) { return std::unique_ptr<QWidget>(createInfoBox(&main).release()); },
     "hilfe/index.html"},
    {"Overview", [](auto &main) { return std::make_unique<TDBUeber>(main, main.overviewLinks()); },
     "hilfe/b_db_uebersicht.html"},
    {"MediaSearch", [](auto &main) { return std::make_unique<TSuchenDialog>(main, main.searchLinks()); },
     "hilfe/s_suchen.html"},
    {"FreeSpaceSearch",
     [](auto &main) { return std::make_unique<Tspeichersuchen>(main, main.searchLinks()); },
     "hilfe/s_freespace.html"},
    {"RangeSearch", [](auto &main) { return std::make_unique<TBereichSuchen>(main, main.searchLinks()); },
     "hilfe/s_bereich.html"},
};

// gtest prints a case through this in failure messages and test listings, showing the title rather
// than the raw bytes of a struct that holds a std::function.
void PrintTo(const WindowCase &window, std::ostream *out)
{
    *out << window.title;
}

// The fixture plus one WindowCase per generated test.
class HelpKeyInWindow : public HelpKey, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(HelpKeyInWindow, OpensThePageOfTheWindowsHelpContext)
{
    // The window is owned by the test and destroyed when the test ends.
    std::unique_ptr<QWidget> window = GetParam().create(*this->window);
    pressF1In(window.get());
    // Exactly one page is opened, and it is the case's page.
    EXPECT_EQ(opened(1), QStringList{QString::fromLatin1(GetParam().page)});
    // F1 must open the page without any message box appearing.
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// The suffix of each test name is the case's title, e.g.
// Windows/HelpKeyInWindow.OpensThePageOfTheWindowsHelpContext/TextExport.
INSTANTIATE_TEST_SUITE_P(Windows, HelpKeyInWindow, ::testing::ValuesIn(windowCases),
                         [](const auto &info) { return std::string(info.param.title); });

// In a dialog the main window shows modally, as the user opens it from the menu.
TEST_F(HelpKey, WorksInADialogShownModally)
{
    // The action runs on the modal dialog while the menu command below is still inside it.
    ModalAnswer answer([](QWidget *dialog) {
        pressF1At(dialog);
        // Escape ends the dialog, so the click handler can return to the test.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->Einstellungen1Click();
    // Fails if no modal dialog came up for the action to answer.
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(opened(1), QStringList{"hilfe/e_einstellungen.html"});
}

// In the print settings and in the preview the print command shows after them.
TEST_F(HelpKey, WorksInThePrintSettingsAndThePreview)
{
    openCatalogue(env.workDir() + QStringLiteral("Programme.db"), {QStringLiteral("Doom")});
    // Each ModalAnswer is given a meta-object, so it answers only dialogs of that class. The
    // preview is answered by one and the print settings by the other.
    ModalAnswer preview(
        [](QWidget *dialog) {
            pressF1At(dialog);
            // The print preview is a QDialog, so rejecting it closes the preview without printing.
            qobject_cast<QDialog *>(dialog)->reject();
        },
        &QPrintPreviewDialog::staticMetaObject);
    ModalAnswer settings(
        [](QWidget *dialog) {
            pressF1At(dialog);
            // OK in the settings lets the print command go on to the preview, which the other
            // answer then handles.
            ModalAnswer::clickButton(QStringLiteral("OK"))(dialog);
        },
        &TQREinstell::staticMetaObject);
    window->QuickReport1Click();
    EXPECT_TRUE(settings.answered());
    EXPECT_TRUE(preview.answered());
    // Two F1 presses, settings first and then preview, open the index each time.
    EXPECT_EQ(opened(2), (QStringList{"hilfe/index.html", "hilfe/index.html"}));
}

struct SaveDialogCase {
    const char *title;
    std::function<void(TKelvarimondex32Main &)> command;
    // Null for the exports that go straight to the save dialog without a dialog of their own.
    const QMetaObject *options; // the export's own dialog, answered with "&Ok" before the save dialog
    const char *page;
};

const SaveDialogCase saveDialogCases[] = {
    {"KvExport", [](auto &main) { main.ExpKVItemClick(); }, nullptr, "hilfe/h_old_version.html"},
    {"DbaseExport", [](auto &main) { main.dBaseItemClick(); }, nullptr, "hilfe/index.html"},
    {"TextExport", [](auto &main) { main.ASCIIItemClick(); }, &TDateiASCIIExp::staticMetaObject,
     "hilfe/datei_ascii_exp.html"},
    {"HtmlExport", [](auto &main) { main.ExpHTMLItemClick(); }, &THTMLExp::staticMetaObject,
     "hilfe/datei_html_exp.html"},
};

void PrintTo(const SaveDialogCase &c, std::ostream *out)
{
    *out << c.title;
}

class HelpKeyInSaveDialog : public HelpKey, public ::testing::WithParamInterface<SaveDialogCase> {};

// The desktop's own file dialog, as the user sees it: F1 opens the page of the export that shows it.
TEST_P(HelpKeyInSaveDialog, OpensThePageOfItsExport)
{
    const SaveDialogCase &c = GetParam();
    openCatalogue(env.workDir() + QStringLiteral("Programme.db"), {QStringLiteral("Doom")});
    // Null switches off the scripted dialogs, so the real QFileDialog is shown. The scripted
    // service is kept so it can be put back.
    DialogService *scripted = setDialogService(nullptr);
    struct Restore {
        DialogService *service;
        // Restores the scripted service when the test leaves by any path, including a failed
        // ASSERT, so later tests get scripted dialogs again.
        ~Restore() { setDialogService(service); }
    } restore{scripted};
    // Rejecting the save dialog after F1 ends the export without writing a file.
    ModalAnswer save(
        [](QWidget *dialog) {
            pressF1At(dialog);
            qobject_cast<QDialog *>(dialog)->reject();
        },
        &QFileDialog::staticMetaObject);
    std::optional<ModalAnswer> options;
    // The options answer is made only for the text and HTML exports. "&Ok" on their dialog leads
    // on to the save dialog.
    if (c.options != nullptr)
        options.emplace(ModalAnswer::clickButton(QStringLiteral("&Ok")), c.options);
    // The command returns only after every modal dialog it showed has been answered.
    c.command(*window);
    EXPECT_TRUE(save.answered());
    EXPECT_EQ(opened(1), QStringList{QString::fromLatin1(c.page)});
}

INSTANTIATE_TEST_SUITE_P(Exports, HelpKeyInSaveDialog, ::testing::ValuesIn(saveDialogCases),
                         [](const auto &info) { return std::string(info.param.title); });

struct MenuCase {
    const char *item;
    const char *page;
};

// Entries are the object names of the menu actions. Several items share a page, and "NeuItem" and
// "Haftung1" expect the index.
const MenuCase menuCases[] = {
    {"ASCIIItem", "hilfe/datei_ascii_exp.html"},
    {"ExpHTMLItem", "hilfe/datei_html_exp.html"},
    {"ImportItem", "hilfe/h_old_version.html"},
    {"Scannen1", "hilfe/b_eingabe.html"},
    {"FreienSpeichersuchenItem", "hilfe/s_freespace.html"},
    {"ExecuteSQL1", "hilfe/s_suchen.html"},
    {"Einstellungen1", "hilfe/e_einstellungen.html"},
    {"NeuItem", "hilfe/index.html"},
    {"Haftung1", "hilfe/index.html"},
    {"KelvarimondexDateienKV1", "hilfe/h_old_version.html"},
};

void PrintTo(const MenuCase &menu, std::ostream *out)
{
    *out << menu.item;
}

class HelpKeyOnMenuItem : public HelpKey, public ::testing::WithParamInterface<MenuCase> {};

// The highlighted item's page, not the main window's index; the menu closes and runs nothing.
TEST_P(HelpKeyOnMenuItem, OpensThePageOfTheItemsHelpContext)
{
    window->AktiviereControls();
    // Looked up by object name, so a renamed action fails here rather than later.
    auto *item = window->findChild<QAction *>(QLatin1String(GetParam().item));
    ASSERT_NE(item, nullptr);
    QMenu *menu = nullptr;
    // The loop does not stop at the first match: if an action sits in several menus, the last one
    // found is used.
    for (QMenu *candidate : window->findChildren<QMenu *>())
        if (candidate->actions().contains(item))
            menu = candidate;
    ASSERT_NE(menu, nullptr);
    bool ran = false;
    // Records whether F1 set off the item's command, which it must not.
    QObject::connect(item, &QAction::triggered, [&] { ran = true; });
    // The popup is placed 20 pixels into the main window, converted to screen coordinates.
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    // The menu must be on screen before an item can be highlighted and keyed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Highlights the item the way arrow keys would, without triggering it.
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_EQ(opened(1), QStringList{QString::fromLatin1(GetParam().page)});
    // The menu closes once the page has been opened.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(Items, HelpKeyOnMenuItem, ::testing::ValuesIn(menuCases),
                         [](const auto &info) { return std::string(info.param.item); });

TEST_F(HelpKey, TheMainWindowKeepsOpeningTheIndex)
{
    // Only the main window is shown here, so F1 reaches it with no dialog in front.
    pressF1In(window.get());
    EXPECT_EQ(opened(1), QStringList{"hilfe/index.html"});
}

// Every context, those of no window or item included, names a page that ships.
TEST(HelpKeyPages, EveryContextNamesAShippedPage)
{
    // Contexts 0 to 60, 61 values, including numbers that no window or item uses.
    for (int context = 0; context <= 60; ++context) {
        const QString page = helpKey::pageOf(context);
        // ASSERT stops the loop at the first page outside "hilfe/", because the check below
        // removes those six characters.
        ASSERT_TRUE(page.startsWith("hilfe/")) << context;
        // mid(6) removes "hilfe/", e.g. "hilfe/index.html" becomes "index.html", which is looked
        // up among the source pages.
        EXPECT_TRUE(QFileInfo(helpSource + page.mid(6)).isFile()) << context << " " << page.toStdString();
    }
}

} // namespace
} // namespace kv::test
