// Speed goals of the exports and the report on a catalogue of 100,000 records, through the main
// window's own writers (the progress bar included), each run in turn with the sqlite3 shell writing the
// same records in name order as CSV (ratio_sqlite3_csv): the text export within 1 time, the HTML export
// (one page and split by letter) and the dBase export within 1.5 times; readingOnly shows how much of it
// reading the records through the engine takes. A 100-page report shows its first page in the preview in
// under 1 s, beside plain QPainter drawing the same texts onto the same number of pages.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"

#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"
#include "cataloguer/print/ListReport.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "engine/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Records = 100000;
constexpr int ReportRecords = 3400; // 100 pages of A4 in two columns

QString catalogue()
{
    return bench::catalogueOf(Records);
}

TKelvarimondex32Main &window()
{
    return bench::mainWindowOn(catalogue());
}

// The reference: the sqlite3 shell writing the same records, in name order, as CSV into a file.
double sqliteCsvSeconds()
{
    QProcess shell;
    shell.setStandardOutputFile(bench::scratchPath(QStringLiteral("referenz.csv")));
    QElapsedTimer timer;
    timer.start();
    shell.start(
        QStringLiteral("sqlite3"),
        {QStringLiteral("-csv"), catalogue(),
         QStringLiteral("SELECT Name, DatentraegerNr, Datentraeger_Anzahl, von, Datentraeger, Laufwerk, "
                        "Label, Serien_Nr, Gesamte_Groesse, Freier_Speicher, Status, Datum_Uhrzeit, "
                        "Kategorie, Memo FROM records ORDER BY Name")});
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

kv::ExportSections everySection()
{
    kv::ExportSections sections;
    sections.mediumCount = sections.mediumInfo = sections.status = sections.dateTime = sections.memo = true;
    return sections;
}

// Each export in turn with the sqlite3 shell's run (BenchmarkSupport.h).
template <typename Run> void measureAgainstCsv(benchmark::State &state, Run run)
{
    window();
    bench::Pairs pairs(state, "sqlite3_csv");
    for (auto _ : state)
        pairs.run(run, sqliteCsvSeconds);
}

// The engine's share of every export: reading the 100,000 records in name order, each by its place.
void readingOnly(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    main.KV32.setIndexName(QString());
    measureAgainstCsv(state, [&main] {
        kv::ExportRows rows(main.KV32);
        for (kv::ExportRow row; rows.next(row);)
            benchmark::DoNotOptimize(row);
    });
}

void textExport(benchmark::State &state)
{
    const QString path = bench::scratchPath(QStringLiteral("liste.TXT"));
    measureAgainstCsv(state, [&] { window().ASCII(everySection(), path); });
    if (QFileInfo(path).size() < Records * 100)
        state.SkipWithError("the text export did not write every record");
}

void htmlExport(benchmark::State &state)
{
    const bool split = state.range(0) == 1;
    state.SetLabel(split ? "split by letter" : "one page");
    const QString path = bench::scratchFolder(QStringLiteral("web")) + QStringLiteral("kat.HTML");
    measureAgainstCsv(state, [&] { window().HTML(everySection(), split, path); });
}

void dbaseExport(benchmark::State &state)
{
    const QString path = bench::scratchPath(QStringLiteral("kat.DBF"));
    measureAgainstCsv(state, [&] { window().dBase(path); });
    if (QFileInfo(path).size() < qint64(Records) * 1117)
        state.SkipWithError("the dBase export did not write every record");
}

// The reference: the same texts drawn with plain QPainter onto 100 recorded pages.
void plainPainting(kv::Query &rows)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    QList<QPicture> pages(100);
    for (int page = 0; page < 100; ++page) {
        QPainter painter(&pages[page]);
        painter.setFont(font);
        for (int i = 0; i < 34; ++i) {
            const QVariantList row = rows.recordAt(page * 34 + i);
            const double x = i < 17 ? 60 : 400;
            const double y = 110 + (i % 17) * 56;
            painter.drawText(QPointF(x, y), row.value(0).toString());
            painter.drawText(QPointF(x, y + 16), QStringLiteral("Datenträgernr.:"));
            painter.drawText(QPointF(x + 80, y + 16), row.value(1).toString());
            painter.drawText(QPointF(x, y + 32), QStringLiteral("Kategorie:"));
            painter.drawText(QPointF(x + 80, y + 32), row.value(2).toString());
        }
        painter.drawText(QPointF(60, 1080), QStringLiteral("Seite: %1").arg(page + 1));
    }
}

// The time from asking for the preview to its first page painted on the screen: the report walks all
// its records and lays out all its pages before the preview shows, as the preview dialog does.
void reportPreview(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    main.KV32SQL.setDatabaseName(QFileInfo(catalogue()).absolutePath());
    main.KV32SQL.setSql(
        QStringLiteral("SELECT Name, DatentraegerNr, Kategorie FROM Gross ORDER BY Name LIMIT %1")
            .arg(ReportRecords));
    main.KV32SQL.open();
    int pages = 0;
    bench::Pairs pairs(state, "qpainter");
    for (auto _ : state) {
        pairs.run(
            [&] {
                kv::ListReport report(main.KV32SQL);
                report.QuickReport1.leftMarginMm = 15;
                report.QuickReport1.paperSize = QPageSize(QPageSize::A4);
                kv::report::preparePrinter(report.printer(), report.QuickReport1);
                QPrintPreviewWidget preview(&report.printer());
                QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                                 [&report](QPrinter *printer) { report.Print(*printer); });
                preview.resize(800, 1000);
                preview.show();
                preview.updatePreview();
                benchmark::DoNotOptimize(preview.grab());
                pages = preview.pageCount();
            },
            [&] { plainPainting(main.KV32SQL); });
    }
    state.counters["pages"] = pages;
    if (pages != 100)
        state.SkipWithError("the report did not take 100 pages");
}

} // namespace

BENCHMARK(readingOnly)->Apply(bench::paired);
BENCHMARK(textExport)->Apply(bench::paired);
BENCHMARK(htmlExport)->DenseRange(0, 1)->Apply(bench::paired);
BENCHMARK(dbaseExport)->Apply(bench::paired);
BENCHMARK(reportPreview)->Apply(bench::paired);

int main(int argc, char **argv)
{
    bench::useScratchFolders();
    return bench::runOffscreen<QApplication>(argc, argv, bench::closeMainWindow);
}
