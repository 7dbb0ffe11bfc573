#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace kv {

// Where reports go: a printer to lay them out for, and the preview window from which the user prints.
// Printing to a PDF file is always possible, also on a machine without printers. Tests put a service of
// their own in place, as they do for message boxes.
class ReportPrinting {
public:
    using Render = std::function<void(QPrinter &)>;

    virtual ~ReportPrinting() = default;

    // The printer a report starts on: the default printer, else a PDF file; nullptr when nothing at all
    // can print.
    virtual std::unique_ptr<QPrinter> createPrinter() = 0;
    // Shows the report until the user closes the preview; render paints every page onto what it is given
    // (the preview, then the printer or PDF file the user picks when printing). F1 in the preview runs
    // help (the report's help page) when there is one.
    virtual void preview(QPrinter &printer, const Render &render, QWidget *parent,
                         const std::function<void()> &help) = 0;
};

// The service in use: the Qt one unless a test has put another in place.
ReportPrinting &reportPrinting();
// Puts a service in place and returns the one it replaces; nullptr stands for the Qt one both ways.
ReportPrinting *setReportPrinting(ReportPrinting *service);

} // namespace kv
