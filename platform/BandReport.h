#pragma once

#include <QFont>
#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;
class QPrinter;

// Our report facility: a list report made of bands, painted with QPainter onto a printer (a real one, a
// PDF file or the preview). Places and sizes are design pixels at 96 dots per inch, as the layouts are
// drawn; they scale to the device.
namespace kv::report {

struct Element {
    enum class Kind {
        Label,      // a fixed text
        DataField,  // the current record's value of the field named by text
        PageNumber, // the number of the page
    };
    Kind kind = Kind::Label;
    QString text;
    QPointF position;     // top left within the band
    QFont font;           // with its size in design pixels (setPixelSize)
    bool centred = false; // centred across the band's width instead of at position.x()
};

struct Band {
    double height = 0;
    QList<Element> elements;
};

// The data a report walks, from its first record to its last.
class ReportData {
public:
    virtual ~ReportData() = default;
    virtual int recordCount() = 0;
    // The text of a field of the record at a 0-based place; empty for a field the data lacks.
    virtual QString text(int record, const QString &field) = 0;
};

struct Layout {
    Band title;      // once, at the top of the first page, before the page header
    Band pageHeader; // at the top of every page
    Band detail;     // once per record, down the first column, then down the next
    Band pageFooter; // at the foot of every page
    int columns = 1; // 0 counts as 1
    double leftMarginMm = 0;
    std::optional<QPageSize> paperSize; // none: the printer's own
};

// The margins the facility keeps on the other three sides of the paper, and the least width it leaves
// for the columns when the left margin is wider than the paper allows.
constexpr double topMarginMm = 10;
constexpr double bottomMarginMm = 10;
constexpr double rightMarginMm = 10;
constexpr double leastContentWidthMm = 20;

// Puts the layout's paper size and a full-page origin on the printer; run before a preview or a print.
void preparePrinter(QPrinter &printer, const Layout &layout);

// Paints every page of the report on the printer and returns the number of pages.
int render(QPrinter &printer, const Layout &layout, ReportData &data);

// The number of pages the report takes on paper of this size (in design pixels), without painting.
int pageCount(const QSizeF &paper, const Layout &layout, int recordCount);

} // namespace kv::report
