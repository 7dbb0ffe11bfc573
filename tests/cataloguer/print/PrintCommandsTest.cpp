// Printing through the main window: the settings dialog, the report as it comes out of the preview
// (printed into a PDF file and read back with poppler), the real preview window, and the failures.
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/print/QR.h"
#include "cataloguer/print/QREin.h"
#include "cataloguer/print/QREinSQL.h"
#include "platform/ReportPrinting.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"
#include "tests/support/PdfText.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace kv::test {
namespace {

// Shows a QString as its UTF-8 text in double quotes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Prints the report into a PDF file where the preview would show it, as a user printing to a file from
// the preview would; or has no printer at all.
class PdfPrinting : public ReportPrinting {
public:
    // Installs itself as the report printer and keeps the one it replaced; the destructor puts
    // that back, so instances must be destroyed in reverse order of creation.
    explicit PdfPrinting(const QString &pdf) : m_pdf(pdf) { m_previous = setReportPrinting(this); }
    ~PdfPrinting() override { setReportPrinting(m_previous); }

    // With noPrinter set it returns null, which the print command answers with NoPrinterMessage;
    // otherwise it returns an A4 high-resolution PDF printer writing to m_pdf.
    std::unique_ptr<QPrinter> createPrinter() override
    {
        if (noPrinter)
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }
    // Instead of showing a window it counts the preview, records the paper size the printer has by
    // then, and renders straight into the PDF; the last callback is ignored.
    void preview(QPrinter &printer, const Render &render, QWidget *, const std::function<void()> &) override
    {
        ++previews;
        paper = printer.pageLayout().pageSize().id();
        render(printer);
    }

    bool noPrinter = false;
    int previews = 0;
    // Stays Custom until a preview has happened.
    QPageSize::PageSizeId paper = QPageSize::Custom;

private:
    QString m_pdf;
    ReportPrinting *m_previous;
};

// Compared word for word by expectExactBox.
const QString NoPrinterMessage =
    QStringLiteral("Diese Funktion ist zu Zeit nicht ausführbar, da kein Standarddrucker installiert ist!");

class PrintCommands : public SavingFixture {
protected:
    void SetUp() override
    {
        SavingFixture::SetUp();
        createWindow();
        pdf = env.workDir() + QStringLiteral("liste.pdf");
        // Installed after the window is created; TearDown removes it before the base fixture's
        // TearDown, restoring the printer it replaced.
        printing = std::make_unique<PdfPrinting>(pdf);
    }
    void TearDown() override
    {
        printing.reset();
        SavingFixture::TearDown();
    }
    void openWith(const CatalogueText &text)
    {
        // The daten folder doubles as the database folder of the query tests, where this file is
        // the table kat.
        catalogue = env.workDir() + QStringLiteral("daten/kat.db");
        createCatalogueFrom(catalogue, text);
        window->KV32.setTableName(catalogue);
        window->KV32.open();
        // Marks the catalogue as open and refreshes the controls, so the print commands run
        // against it.
        window->state().setCatalogueOpen(true);
        window->AktiviereControls();
    }
    void openNumbered(int count)
    {
        CatalogueText text;
        text.fields = {QStringLiteral("Name"), QStringLiteral("DatentraegerNr"), QStringLiteral("Kategorie")};
        for (int i = 1; i <= count; ++i)
            text.records.append({QStringLiteral("Programm %1").arg(i, 3, 10, QLatin1Char('0')),
                                 QString::number(i), QStringLiteral("Spiele")});
        openWith(text);
    }
    // Runs the print command; the action answers the settings dialog.
    void printWith(const ModalAnswer::Action &action, const char *item = "QuickReport1")
    {
        // Answers the next TQREinstell dialog with the action; the action is triggered by object
        // name, and the dialog must have appeared.
        ModalAnswer answer(action, &TQREinstell::staticMetaObject);
        ASSERT_TRUE(triggerNamed(window.get(), QLatin1String(item)));
        EXPECT_TRUE(answer.answered());
    }

    QString catalogue;
    QString pdf;
    std::unique_ptr<PdfPrinting> printing;
};

TEST_F(PrintCommands, TheDialogStartsAt15Millimetres2ColumnsAndStandard)
{
    openNumbered(1);
    printWith([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QuickReport Druckeinstellungen"));
        EXPECT_EQ(dialog->height(), 226);
        EXPECT_GE(dialog->width(), 289);
        EXPECT_EQ(findNamed<QLineEdit>(dialog, QStringLiteral("LeftAbst"))->text(), QStringLiteral("15"));
        EXPECT_EQ(findNamed<QLineEdit>(dialog, QStringLiteral("Spalten"))->text(), QStringLiteral("2"));
        const auto *settings = qobject_cast<TQREinstell *>(dialog);
        // Index 3 is "Standard" in the list below.
        EXPECT_EQ(settings->PapersizeItemIndex(), 3);
        const QStringList items = {"DIN A3", "DIN A4", "DIN A5", "Standard", "Legal", "Letter"};
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(findNamed<QRadioButton>(dialog, QStringLiteral("PapersizeItem%1").arg(i))->text(),
                      items[i]);
        ModalAnswer::clickButton(QStringLiteral("Abbrechen"))(dialog);
    });
    // Cancelling prints nothing and frees the dialog.
    EXPECT_EQ(printing->previews, 0);
    EXPECT_EQ(QREinstell, nullptr);
}

// OK without changes: two columns, 15 mm from the paper's left edge, the printer's own paper; the title
// once, every record with its labels, "Seite:" and the number at the foot of each page.
TEST_F(PrintCommands, OkPrintsTheCatalogueInTwoColumnsWith15Millimetres)
{
    // Forty records fill two pages.
    openNumbered(40);
    printWith(ModalAnswer::clickButton(QStringLiteral("OK")));
    ASSERT_EQ(printing->previews, 1);
    EXPECT_EQ(printing->paper, QPageSize::A4) << "the printer's own paper";
    EXPECT_EQ(pdfPageCount(pdf), 2);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Kelvarimondex/32 für Windows 95/NT")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Datenträgernr.:")), 40);
    EXPECT_EQ(text.count(QStringLiteral("Kategorie: ")), 40);
    EXPECT_TRUE(text.contains(QStringLiteral("Programm 040")));

    const QList<PdfWord> words = pdfWords(pdf);
    QList<PdfWord> footers;
    double nameLeft = 1e9;
    for (const PdfWord &word : words) {
        if (word.text == u"Seite:")
            footers.append(word);
        if (word.text == u"Programm")
            nameLeft = std::min(nameLeft, word.box.left());
    }
    ASSERT_EQ(footers.size(), 2);
    // 15 mm is 15 * 72 / 25.4, about 42.52 points; adding 16 * 0.75 = 12 gives about 54.52 points,
    // with 1 point allowed either way.
    const double leftEdge = 15 * 72 / 25.4 + 16 * 0.75;
    EXPECT_NEAR(footers[0].box.left(), leftEdge, 1.0);
    EXPECT_NEAR(nameLeft, leftEdge, 1.0);
    bool second = false;
    for (const PdfWord &word : words)
        second = second || (word.page == 2 && word.text == u"2" && word.box.top() > footers[1].box.top() - 1);
    EXPECT_TRUE(second) << "page 2 says so at its foot";

    // One page to look at.
    pdfPageToPng(pdf, 1, 60, env.workDir() + QStringLiteral("seite1"));
    const QString keep = qEnvironmentVariable("KV32_KEEP_REPORT_PNG");
    if (!keep.isEmpty())
        QFile::copy(env.workDir() + QStringLiteral("seite1.png"), keep);
}

TEST_F(PrintCommands, ThePaperChosenIsThePaperPrinted)
{
    struct Choice {
        int item;
        QPageSize::PageSizeId paper;
        double widthPoints;
    };
    for (const Choice choice :
         {Choice{2, QPageSize::A5, 419.5}, Choice{0, QPageSize::A3, 841.9}, Choice{5, QPageSize::Letter, 612},
          Choice{4, QPageSize::Legal, 612}, Choice{3, QPageSize::A4, 595.3}}) {
        // Each choice starts from a fresh catalogue and no PDF, so a page size cannot carry over
        // from the previous print.
        if (window->KV32.active())
            window->KV32.close();
        QFile::remove(pdf);
        QDir(env.workDir() + QStringLiteral("daten")).removeRecursively();
        openNumbered(3);
        printWith([&choice](QWidget *dialog) {
            qobject_cast<TQREinstell *>(dialog)->setPapersizeItemIndex(choice.item);
            ModalAnswer::clickButton(QStringLiteral("OK"))(dialog);
        });
        EXPECT_EQ(printing->paper, choice.paper) << choice.item;
        // Letter and Legal are both 612 points wide and differ only in height, so the recorded
        // paper id is what tells them apart.
        EXPECT_NEAR(pdfPageSize(pdf).width(), choice.widthPoints, 0.5) << choice.item;
    }
}

TEST_F(PrintCommands, AnEmptyCategoryPrintsItsLabelAlone)
{
    // The catalogue has no Kategorie field; with one column the label stands alone on its line.
    openWith({{QStringLiteral("Name"), QStringLiteral("DatentraegerNr")}, {{QStringLiteral("Ohne"), "4"}}});
    printWith([](QWidget *dialog) {
        findNamed<QLineEdit>(dialog, QStringLiteral("Spalten"))->setText(QStringLiteral("1"));
        ModalAnswer::clickButton(QStringLiteral("OK"))(dialog);
    });
    const QStringList lines = pdfText(pdf).split(u'\n');
    bool labelAlone = false;
    for (const QString &line : lines)
        labelAlone = labelAlone || line.trimmed() == u"Kategorie:";
    EXPECT_TRUE(labelAlone) << pdfText(pdf).toStdString();
}

// An empty field is the old run time's conversion error; the dialog stays open for the correction.
TEST_F(PrintCommands, AnEmptyNumberIsRefusedAndTheDialogStaysOpen)
{
    openNumbered(1);
    for (const char *field : {"LeftAbst", "Spalten"}) {
        // The error box is expected again for each field.
        dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                               QStringLiteral("'' ist kein gültiger Integerwert"), MessageBoxButton::Ok);
        printWith([field](QWidget *dialog) {
            findNamed<QLineEdit>(dialog, QLatin1String(field))->clear();
            ModalAnswer::clickButton(QStringLiteral("OK"))(dialog);
            // After the error the dialog is still shown; Escape closes it.
            EXPECT_TRUE(dialog->isVisible());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }
    EXPECT_EQ(printing->previews, 0);
    // Form2 must be freed even though nothing was printed.
    EXPECT_EQ(Form2, nullptr) << "the layout is freed";
}

TEST_F(PrintCommands, WithNothingToPrintOnTheUserHearsWhyAndTheDialogCloses)
{
    openNumbered(1);
    // With no printer, a notice is shown, nothing is previewed and the settings dialog is freed.
    printing->noPrinter = true;
    dialogs.expectExactBox(MessageBoxKind::Notice, NoPrinterMessage, MessageBoxButton::Ok);
    printWith(ModalAnswer::clickButton(QStringLiteral("OK")));
    EXPECT_EQ(printing->previews, 0);
    EXPECT_EQ(QREinstell, nullptr);
}

TEST_F(PrintCommands, AQueryResultPrintsItsRowsWithTheColumnsItHas)
{
    openNumbered(5);
    window->KV32SQL.setDatabaseName(env.workDir() + QStringLiteral("daten"));
    window->KV32SQL.setSql(QStringLiteral(
        "SELECT Name, DatentraegerNr FROM kat WHERE DatentraegerNr > 3 ORDER BY DatentraegerNr DESC"));
    window->KV32SQL.open();
    // Printed through the Datenmengedrucken1 action.
    printWith(ModalAnswer::clickButton(QStringLiteral("OK")), "Datenmengedrucken1");
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Programm 005")));
    EXPECT_TRUE(text.contains(QStringLiteral("Programm 004")));
    EXPECT_FALSE(text.contains(QStringLiteral("Programm 003")));
    EXPECT_EQ(text.count(QStringLiteral("Kategorie:")), 2) << "the label without the missing column's value";
    EXPECT_FALSE(text.contains(QStringLiteral("Spiele")));
    EXPECT_EQ(QREinstellSQL, nullptr);
}

// A statement may give its columns as BLOBs; they hold the catalogue's UTF-8 texts and print as such.
TEST_F(PrintCommands, BlobColumnsOfAQueryPrintAsTheirText)
{
    CatalogueText text;
    text.fields = {QStringLiteral("Name"), QStringLiteral("DatentraegerNr"), QStringLiteral("Kategorie")};
    text.records.append(
        {QStringLiteral("Müller Büro"), QStringLiteral("7"), QStringLiteral("Spiele für Ältere")});
    openWith(text);
    window->KV32SQL.setDatabaseName(env.workDir() + QStringLiteral("daten"));
    window->KV32SQL.setSql(
        QStringLiteral("SELECT CAST(Name AS BLOB) AS Name, DatentraegerNr, CAST(Kategorie AS "
                       "BLOB) AS Kategorie FROM kat"));
    window->KV32SQL.open();
    printWith(ModalAnswer::clickButton(QStringLiteral("OK")), "Datenmengedrucken1");
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Müller Büro"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Spiele für Ältere"))) << printed.toStdString();
}

// Printing waits for a catalogue, but not for the tree.
TEST_F(PrintCommands, PrintingNeedsACatalogueButNotTheTree)
{
    openNumbered(1);
    // No answer is set up for these two calls, so with the catalogue closed they are expected to
    // open no dialog.
    window->state().setCatalogueOpen(false);
    window->QuickReport1Click();
    window->Datenmengedrucken1Click();
    window->state().setCatalogueOpen(true);
    // A running tree build still lets the dialog open and be answered.
    window->state().setTreeBuildRunning(true);
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("Abbrechen")), &TQREinstell::staticMetaObject);
    window->QuickReport1Click();
    window->state().setTreeBuildRunning(false);
    EXPECT_TRUE(answer.answered());
}

// The real preview window shows every page of the report; closing it ends the command.
TEST_F(PrintCommands, ThePreviewWindowShowsEveryPage)
{
    // Removing PdfPrinting restores the printer it replaced, so the Qt preview dialog is shown.
    printing.reset(); // the Qt preview
    openNumbered(100);
    int shownPages = -1;
    // Reads the page count from the preview widget, then rejects the dialog to end the command.
    ModalAnswer preview(
        [&shownPages](QWidget *dialog) {
            auto *widget = dialog->findChild<QPrintPreviewWidget *>();
            ASSERT_NE(widget, nullptr);
            shownPages = widget->pageCount();
            qobject_cast<QDialog *>(dialog)->reject();
        },
        &QPrintPreviewDialog::staticMetaObject);
    printWith([](QWidget *dialog) {
        findNamed<QLineEdit>(dialog, QStringLiteral("Spalten"))->setText(QStringLiteral("1"));
        // Index 1 is DIN A4; with one column, 100 records at 17 to a page need 6 pages.
        qobject_cast<TQREinstell *>(dialog)->setPapersizeItemIndex(1);
        ModalAnswer::clickButton(QStringLiteral("OK"))(dialog);
    });
    EXPECT_TRUE(preview.answered());
    EXPECT_EQ(shownPages, 6) << "100 records, 17 to a page of A4";
}

} // namespace
} // namespace kv::test
