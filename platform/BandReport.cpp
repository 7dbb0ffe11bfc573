/*
 * Lays out and prints a band report in 96-dpi design pixels. PageGeometry derives the margins,
 * column widths and footer line from paper and layout; paginate picks each page's first record.
 * render paints the title, page header, detail bands in columns and page footer through Painter,
 * scaled to the printer. pageCount uses the same pagination without printing, so for the same
 * paper and layout it gives render's count.
 */
#include "platform/BandReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace kv::report {

namespace {

constexpr double designDpi = 96;

double mm(double millimetres)
{
    // 25.4 mm gives 96 pixels; 10 mm gives about 37.8.
    return millimetres * designDpi / 25.4;
}

// Where the parts of a page lie, in design pixels.
struct PageGeometry {
    double left = 0;
    double width = 0; // of all columns together
    double top = 0;
    double bottom = 0; // where the page footer starts
    int columns = 1;

    PageGeometry(const QSizeF &paper, const Layout &layout)
    {
        // A column count of zero or less is treated as one.
        columns = std::max(1, layout.columns);
        const double right = mm(rightMarginMm);
        const double widest = std::max(0.0, paper.width() - right - mm(leastContentWidthMm));
        // The left margin is clamped so that at least leastContentWidthMm stays before the right
        // margin; on paper too narrow for that, left becomes 0.
        left = std::clamp(mm(layout.leftMarginMm), 0.0, widest);
        // At least one pixel wide, so columnWidth is never zero.
        width = std::max(1.0, paper.width() - left - right);
        top = mm(topMarginMm);
        // Footer height is subtracted: detail bands end where the footer begins.
        bottom = paper.height() - mm(bottomMarginMm) - layout.pageFooter.height;
    }

    double columnWidth() const { return width / columns; }
    // How many detail bands one column takes below a header ending at y (at least one, so a report
    // always goes on).
    int bandsPerColumn(double y, double detailHeight) const
    {
        if (detailHeight <= 0)
            return 1 << 20;
        // Bottom 1000, y 200 and detail 30 give 26 bands; with too little room it still gives 1.
        return std::max(1, int((bottom - y) / detailHeight));
    }
};

// The pages of a report: which records each takes.
struct Pagination {
    QList<int> firstRecord; // per page
    int recordsOnPage(int page, int total) const
    {
        // The last page runs to total; with no records, its one page holds 0.
        const int end = page + 1 < firstRecord.size() ? firstRecord[page + 1] : total;
        return end - firstRecord[page];
    }
};

Pagination paginate(const QSizeF &paper, const Layout &layout, int total)
{
    const PageGeometry g(paper, layout);
    Pagination pages;
    int next = 0;
    bool first = true;
    // do-while always makes at least one page, so an empty report still prints its title and
    // headers.
    do {
        pages.firstRecord.append(next);
        // Only the first page carries the title.
        double y = g.top + layout.pageHeader.height + (first ? layout.title.height : 0);
        // With 26 bands per column and 2 columns, next advances by 52 records.
        next += g.bandsPerColumn(y, layout.detail.height) * g.columns;
        first = false;
    } while (next < total);
    return pages;
}

QSizeF paperInDesignPixels(const QPrinter &printer)
{
    const QRectF points = printer.pageLayout().fullRectPoints();
    // Page points are 1/72 inch, converted to 96-dpi design pixels.
    return points.size() * designDpi / 72.0;
}

class Painter {
public:
    // Holds references only; painter and data must outlive it.
    Painter(QPainter &painter, ReportData &data) : m_painter(painter), m_data(data) {}

    void band(const Band &band, const QRectF &area, int record, int page)
    {
        m_painter.save();
        // A long text ends at the edge of its band's column instead of running into the next one.
        m_painter.setClipRect(area);
        for (const Element &element : band.elements) {
            QString text;
            switch (element.kind) {
            case Element::Kind::Label:
                text = element.text;
                break;
            case Element::Kind::DataField:
                // Title, header and footer bands pass record -1, so a data field there is asked
                // for record -1.
                text = m_data.text(record, element.text);
                break;
            case Element::Kind::PageNumber:
                // page arrives 1-based from render.
                text = QString::number(page);
                break;
            }
            if (text.isEmpty())
                continue;
            m_painter.setFont(element.font);
            m_painter.setPen(Qt::black);
            // Metrics are taken for the painter's device, so widths match what is drawn.
            const QFontMetricsF metrics(element.font, m_painter.device());
            const double x = element.centred
                                 ? area.left() + (area.width() - metrics.horizontalAdvance(text)) / 2
                                 : area.left() + element.position.x();
            const double y = area.top() + element.position.y();
            // position.y is the top of the text, while drawText takes the baseline, hence the
            // ascent.
            m_painter.drawText(QPointF(x, y + metrics.ascent()), text);
        }
        m_painter.restore();
    }

private:
    QPainter &m_painter;
    ReportData &m_data;
};

} // namespace

void preparePrinter(QPrinter &printer, const Layout &layout)
{
    // With full page, coordinates start at the paper edge and PageGeometry applies every margin.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (layout.paperSize)
        printer.setPageSize(*layout.paperSize);
}

int pageCount(const QSizeF &paper, const Layout &layout, int recordCount)
{
    return int(paginate(paper, layout, recordCount).firstRecord.size());
}

int render(QPrinter &printer, const Layout &layout, ReportData &data)
{
    // The paper comes from the printer's current page layout, so a paper size from preparePrinter
    // applies only if it was called earlier.
    const QSizeF paper = paperInDesignPixels(printer);
    const PageGeometry g(paper, layout);
    const int total = data.recordCount();
    const Pagination pages = paginate(paper, layout, total);

    QPainter painter(&printer);
    // A painter that cannot start on the printer yields 0 pages.
    if (!painter.isActive())
        return 0;
    // Design pixels from here on; fonts given in pixels scale with them.
    const double scale = printer.resolution() / designDpi;
    painter.scale(scale, scale);
    Painter paint(painter, data);

    for (int page = 0; page < pages.firstRecord.size(); ++page) {
        if (page > 0)
            printer.newPage();
        double y = g.top;
        if (page == 0) {
            paint.band(layout.title, QRectF(g.left, y, g.width, layout.title.height), -1, page + 1);
            y += layout.title.height;
        }
        paint.band(layout.pageHeader, QRectF(g.left, y, g.width, layout.pageHeader.height), -1, page + 1);
        y += layout.pageHeader.height;

        // Computed with the same y as paginate, so a page's count never exceeds perColumn times
        // columns.
        const int perColumn = g.bandsPerColumn(y, layout.detail.height);
        const int first = pages.firstRecord[page];
        const int count = pages.recordsOnPage(page, total);
        for (int i = 0; i < count; ++i) {
            const int column = i / perColumn;
            const int line = i % perColumn;
            const QRectF area(g.left + column * g.columnWidth(), y + line * layout.detail.height,
                              g.columnWidth(), layout.detail.height);
            paint.band(layout.detail, area, first + i, page + 1);
        }
        // The footer always sits at g.bottom, however few records the page has.
        paint.band(layout.pageFooter, QRectF(g.left, g.bottom, g.width, layout.pageFooter.height), -1,
                   page + 1);
    }
    // The number of pages printed, as pageCount gives for this paper.
    return int(pages.firstRecord.size());
}

} // namespace kv::report
