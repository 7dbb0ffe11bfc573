/*
 * Provides the Qt implementation of ReportPrinting and the switch between it and a service put in
 * place by tests. reportPrinting() returns the service set through setReportPrinting, or else a
 * single static Qt one made on first use.
 */
#include "platform/ReportPrinting.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace kv {

namespace {

class QtReportPrinting : public ReportPrinting {
public:
    std::unique_ptr<QPrinter> createPrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Without a printer of the system's, the report goes to a PDF file; the print dialog of the
        // preview offers the file either way.
        if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty())
            printer->setOutputFormat(QPrinter::PdfFormat);
        // A printer Qt cannot use gives nullptr, the interface's answer for nothing that can
        // print.
        if (!printer->isValid())
            return nullptr;
        return printer;
    }

    void preview(QPrinter &printer, const Render &render, QWidget *parent,
                 const std::function<void()> &help) override
    {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("ReportPreview"));
        if (help) {
            // Parented to the dialog, so it is deleted with it.
            auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
            QObject::connect(helpKey, &QShortcut::activated, &dialog, help);
        }
        // A page is read best large: most of the screen.
        const QScreen *screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect available = screen->availableGeometry();
            // Sized to 90% of the free area and centred: 1920x1040 available gives 1728x936.
            dialog.resize(available.size() * 0.9);
            dialog.move(available.center() - dialog.rect().center());
        }
        // render is captured by reference; this holds because exec() blocks until the dialog
        // closes.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&render](QPrinter *target) { render(*target); });
        dialog.exec();
    }
};

QtReportPrinting &qtService()
{
    static QtReportPrinting service;
    return service;
}

// nullptr stands for the Qt service.
ReportPrinting *current = nullptr;

} // namespace

ReportPrinting &reportPrinting()
{
    return current != nullptr ? *current : qtService();
}

ReportPrinting *setReportPrinting(ReportPrinting *service)
{
    ReportPrinting *previous = current;
    current = service;
    return previous;
}

} // namespace kv
