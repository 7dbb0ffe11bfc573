// Our report facility: pages, columns and margins, painted into a PDF file and read back with poppler.
#include "platform/BandReport.h"

#include "tests/support/PdfText.h"
#include "tests/support/TempEnvironment.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using report::Element;

// Records "Eintrag 1" ... with the category "Kategorie n".
class Numbered : public report::ReportData {
public:
    // Each record shows a one-based number: record 0 gives "Eintrag 1" and "Kategorie 1".
    explicit Numbered(int count) : m_count(count) {}
    int recordCount() override { return m_count; }
    QString text(int record, const QString &field) override
    {
        if (field == u"Name")
            return QStringLiteral("Eintrag %1").arg(record + 1);
        if (field == u"Kategorie")
            return QStringLiteral("Kategorie %1").arg(record + 1);
        // Any other field, such as the layout's "Fehlt", gives an empty string, so that element
        // prints nothing.
        return {};
    }

private:
    int m_count;
};

// The size is set in pixels, so that glyphs scale with the design-pixel positions the layout uses.
QFont font(int pixels)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    return f;
}

// Band heights are in design pixels: title 41, page header 32, detail 56 and footer 16.
report::Layout listLayout(int columns, double leftMarginMm)
{
    report::Layout layout;
    layout.title = {41, {{Element::Kind::Label, QStringLiteral("Titel"), QPointF(0, 8), font(27), true}}};
    layout.pageHeader = {32, {}};
    layout.detail = {
        56,
        {{Element::Kind::DataField, QStringLiteral("Name"), QPointF(16, 0), font(11), false},
         {Element::Kind::DataField, QStringLiteral("Kategorie"), QPointF(16, 16), font(11), false},
         {Element::Kind::DataField, QStringLiteral("Fehlt"), QPointF(16, 32), font(11), false}}};
    layout.pageFooter = {16,
                         {{Element::Kind::Label, QStringLiteral("Seite:"), QPointF(16, 0), font(11), false},
                          {Element::Kind::PageNumber, QString(), QPointF(64, 0), font(11), false}}};
    layout.columns = columns;
    layout.leftMarginMm = leftMarginMm;
    layout.paperSize = QPageSize(QPageSize::A4);
    return layout;
}

// At 96 pixels per inch, one design pixel is 0.75 pt.
constexpr double pointsPerMm = 72 / 25.4;
constexpr double pointsPerPixel = 72.0 / 96;

// A4 in design pixels: 17 detail bands fit under the title and header of the first page and under the
// header of every later page.
TEST(BandReport, PagesHoldAsManyBandsAsFitInEachColumn)
{
    // 210 mm and 297 mm at 96 dpi give about 793.7 by 1122.5 pixels.
    const QSizeF a4(210 / 25.4 * 96, 297 / 25.4 * 96);
    // By these counts each column holds 17 bands. Two columns fit 34 records on a page, 35 need
    // two pages and 3400 need 100. One column needs 3 pages for 35, and three columns fit 35 on
    // one page.
    EXPECT_EQ(report::pageCount(a4, listLayout(2, 15), 0), 1);
    EXPECT_EQ(report::pageCount(a4, listLayout(2, 15), 34), 1);
    EXPECT_EQ(report::pageCount(a4, listLayout(2, 15), 35), 2);
    EXPECT_EQ(report::pageCount(a4, listLayout(2, 15), 3400), 100);
    EXPECT_EQ(report::pageCount(a4, listLayout(1, 15), 35), 3);
    EXPECT_EQ(report::pageCount(a4, listLayout(0, 15), 35), 3) << "no columns print as one";
    EXPECT_EQ(report::pageCount(a4, listLayout(3, 15), 35), 1);
}

class PrintedReport : public IsolatedTest {
protected:
    QString print(const report::Layout &layout, int records)
    {
        const QString pdf = env.workDir() + QStringLiteral("bericht.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        report::preparePrinter(printer, layout);
        Numbered data(records);
        // The page count that render returns is kept, so that it can be compared with the PDF's
        // own count.
        pages = report::render(printer, layout, data);
        return pdf;
    }
    // Returns the first word with exactly this text. If there is none, it records a non-fatal
    // failure and returns an empty word, so the test goes on.
    static PdfWord find(const QList<PdfWord> &words, const QString &text)
    {
        for (const PdfWord &word : words) {
            if (word.text == text)
                return word;
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        return {};
    }
    int pages = 0;
};

TEST_F(PrintedReport, TitleOnceBandsDownThenAcrossAndThePageNumberAtTheFoot)
{
    const QString pdf = print(listLayout(2, 25), 40);
    // 40 records at 34 per two-column page need 2 pages.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(pdfPageCount(pdf), 2);
    // 210 mm is about 595.3 pt.
    EXPECT_NEAR(pdfPageSize(pdf).width(), 595.3, 0.5);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Titel")), 1);
    const QList<PdfWord> words = pdfWords(pdf);

    // 25 mm (about 70.9 pt) plus the element's 16 px (12 pt) is about 82.9 pt.
    const double left = 25 * pointsPerMm + 16 * pointsPerPixel;
    const PdfWord first = find(words, QStringLiteral("Eintrag"));
    EXPECT_EQ(first.page, 1);
    EXPECT_NEAR(first.box.left(), left, 1.0);
    // 10 mm (about 28.3 pt) plus the title and header, 73 px or 54.75 pt, is about 83.1 pt.
    EXPECT_NEAR(first.box.top(), 10 * pointsPerMm + (41 + 32) * pointsPerPixel, 2.0);
    // Record 18 starts the second column at the height of record 1.
    const double column = (210 - 25 - 10) * pointsPerMm / 2;
    double top18 = 1e9;
    double left18 = 0;
    for (const PdfWord &word : words) {
        // Both "Eintrag 18" and "Kategorie 18" contain the word "18". The smaller top picks the
        // name line.
        if (word.text == u"18" && word.page == 1 && word.box.top() < top18) {
            top18 = word.box.top();
            left18 = word.box.left();
        }
    }
    EXPECT_NEAR(top18, first.box.top(), 1.0);
    EXPECT_GT(left18, left + column);
    const PdfWord footer = find(words, QStringLiteral("Seite:"));
    EXPECT_NEAR(footer.box.left(), left, 1.0);
    // The footer must lie within its 16 px band above 287 mm (about 813.5 pt), with 2 pt of
    // tolerance.
    EXPECT_GT(footer.box.top(), (297 - 10) * pointsPerMm - 16 * pointsPerPixel - 2);
    bool secondPageNumber = false;
    for (const PdfWord &word : words)
        secondPageNumber = secondPageNumber || (word.page == 2 && word.text == u"2" && word.box.top() > 700);
    EXPECT_TRUE(secondPageNumber);
}

// A left margin that leaves no room for the columns is narrowed so that the report still prints on the
// paper.
TEST_F(PrintedReport, AMarginWiderThanThePaperLeavesRoomForTheColumns)
{
    const QString pdf = print(listLayout(1, 9999), 1);
    const PdfWord name = find(pdfWords(pdf), QStringLiteral("Eintrag"));
    // The margin is narrowed to 180 mm (about 510.2 pt). Adding 12 pt puts the name at about 522.2
    // pt.
    EXPECT_NEAR(name.box.left(), (210 - 10 - 20) * pointsPerMm + 16 * pointsPerPixel, 1.0);
}

} // namespace
} // namespace kv::test
