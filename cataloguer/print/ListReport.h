#pragma once

#include "platform/BandReport.h"
#include "platform/Error.h"

#include <QString>

#include <functional>

#include <memory>

class QPrinter;
class QWidget;

namespace kv {

class DataSet;

// Raised when a report cannot be made because nothing can print.
class NoPrinter : public Error {
public:
    NoPrinter();
};

// The printed list of a catalogue or a query result: the title once, then per record its name, medium
// number and category, in columns, with the page number at the foot of each page. Made for one run:
// set the columns, the left margin and the paper size, then Preview.
class ListReport {
public:
    // The layout on a printer of the system's, or on a PDF file; NoPrinter when neither is possible.
    explicit ListReport(DataSet &data);
    virtual ~ListReport();
    ListReport(const ListReport &) = delete;
    ListReport &operator=(const ListReport &) = delete;

    report::Layout QuickReport1;

    // Generates the report from the data's first record and shows it until the user closes the
    // preview, from which the user prints; F1 there runs help.
    void Preview(QWidget *parent, const std::function<void()> &help);
    // Paints the report on a printer (the preview's, or one the user chose); returns the page count.
    int Print(QPrinter &printer);

    QPrinter &printer() { return *m_printer; }

    // The layout as designed: 2 columns, left margin 0 mm, the printer's paper.
    static report::Layout design();

private:
    DataSet &m_data;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kv
