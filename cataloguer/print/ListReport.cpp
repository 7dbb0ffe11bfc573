/*
 * Defines the fixed band layout of the list report and passes a DataSet's records to
 * report::render through an adapter that reads them by position. The constructor gets its printer
 * from reportPrinting and raises NoPrinter when none exists. Preview prepares that printer with
 * the layout and lets the preview call Print, and each Print makes a fresh adapter whose record
 * cache starts empty.
 */
#include "cataloguer/print/ListReport.h"

#include "engine/DataSet.h"
#include "engine/Field.h"
#include "platform/ReportPrinting.h"

#include <QPrinter>

namespace kv {

namespace {

// The data of a table or a query for the report, read by place without moving its cursor.
class DataSetReportData : public report::ReportData {
public:
    explicit DataSetReportData(DataSet &data) : m_data(data) {}

    int recordCount() override { return m_data.recordCount(); }

    QString text(int record, const QString &field) override
    {
        // The values of one record are fetched once for all its fields; -1 means none is loaded
        // yet, so the first call always loads.
        if (record != m_record) {
            m_values = m_data.recordAt(record);
            m_record = record;
        }
        // A query may lack a column the layout names: its place stays empty.
        const Field *column = m_data.findField(field);
        if (column == nullptr)
            return {};
        // An index past the fetched values gives an invalid value and so an empty place.
        const QVariant value = m_values.value(column->index());
        if (!value.isValid() || value.isNull())
            return {};
        // Byte arrays are read as UTF-8; every other value uses its own text conversion.
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                       : value.toString();
    }

private:
    DataSet &m_data;
    int m_record = -1;
    QVariantList m_values;
};

// The layout is measured for Arial and Times New Roman; where they are missing, fonts of the same widths
// keep the labels clear of the values beside them.
QFont arial(bool bold = false)
{
    QFont font;
    // The families are tried in this order; the pixel size keeps the measured widths regardless of
    // screen resolution.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

report::Element label(const QString &text, double x, double y)
{
    return {report::Element::Kind::Label, text, QPointF(x, y), arial(), false};
}

report::Element dataField(const QString &field, double x, double y, bool bold = false)
{
    return {report::Element::Kind::DataField, field, QPointF(x, y), arial(bold), false};
}

} // namespace

NoPrinter::NoPrinter()
    : Error(QStringLiteral(
          "Diese Funktion ist zu Zeit nicht ausführbar, da kein Standarddrucker installiert ist!"))
{
}

report::Layout ListReport::design()
{
    report::Layout layout;
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                           QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman"), QStringLiteral("Times")});
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPixelSize(27);
    titleFont.setBold(true);
    // Each band is given as its height and then its elements, whose positions are relative to the
    // band.
    layout.title = {41,
                    {{report::Element::Kind::Label, QStringLiteral("Kelvarimondex/32 für Windows 95/NT"),
                      QPointF(0, 8), titleFont, true}}};
    layout.pageHeader = {32, {}};
    // The name is at the top in bold, with two label and value rows beneath it at 16 and 32; every
    // value starts at x 96, clear of the longer label.
    layout.detail = {
        56,
        {dataField(QStringLiteral("Name"), 16, 0, true), label(QStringLiteral("Datenträgernr.:"), 16, 16),
         dataField(QStringLiteral("DatentraegerNr"), 96, 16), label(QStringLiteral("Kategorie:"), 16, 32),
         dataField(QStringLiteral("Kategorie"), 96, 32)}};
    layout.pageFooter = {16,
                         {label(QStringLiteral("Seite:"), 16, 0),
                          {report::Element::Kind::PageNumber, QString(), QPointF(64, 0), arial(), false}}};
    layout.columns = 2;
    layout.leftMarginMm = 0;
    return layout;
}

ListReport::ListReport(DataSet &data) : QuickReport1(design()), m_data(data)
{
    // A missing printer raises NoPrinter, so printer() and Preview use m_printer without a check.
    m_printer = reportPrinting().createPrinter();
    if (!m_printer)
        throw NoPrinter();
}

ListReport::~ListReport() = default;

int ListReport::Print(QPrinter &printer)
{
    DataSetReportData data(m_data);
    // The count returned is the number of pages render painted.
    return report::render(printer, QuickReport1, data);
}

void ListReport::Preview(QWidget *parent, const std::function<void()> &help)
{
    report::preparePrinter(*m_printer, QuickReport1);
    // The lambda captures this, so it relies on the preview returning before the report is
    // destroyed; the page count from Print is not used.
    reportPrinting().preview(
        *m_printer, [this](QPrinter &target) { Print(target); }, parent, help);
}

} // namespace kv
