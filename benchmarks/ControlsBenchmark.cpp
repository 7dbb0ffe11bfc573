// Speed goals of the data grid over a file list of 1,000,000 records: binding it, jumping to the last
// record and paging must only read the rows on screen. Each step runs in turn with its plain reference
// (PlainGrid.h): plain SQLite reading the same screens of rows in the same order into a plain QTableView
// of the same size, painted.
#include "BenchmarkSupport.h"
#include "PlainGrid.h"

#include "controls/TDBGrid.h"
#include "engine/DataSource.h"
#include "engine/Table.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

QString fileList(int records)
{
    // The first call builds the file and fixes its size; later calls return that path, whatever
    // count they pass.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = bench::scratchPath(QStringLiteral("KV32LIST.DB"));
    kv::Table table;
    table.setTableName(path);
    table.setFieldDefs({kv::FieldDef::text(QStringLiteral("Verzeichnis"), 255),
                        kv::FieldDef::text(QStringLiteral("Dateiname"), 255),
                        kv::FieldDef::integer(QStringLiteral("Groesse"))});
    table.createTable();
    // Folder then name, the order the plain references sort by.
    table.addIndex(QString(), QStringLiteral("Verzeichnis;Dateiname"), true);
    table.open();
    table.beginBatch(20000);
    // Folders cycle every 997 records while names stay unique: i = 1000 gives
    // /Ordner3/Datei1000.txt with size 1000.
    for (int i = 0; i < records; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Verzeichnis"))
            .setAsString(QStringLiteral("/Ordner%1/").arg(i % 997));
        table.fieldByName(QStringLiteral("Dateiname")).setAsString(QStringLiteral("Datei%1.txt").arg(i));
        table.fieldByName(QStringLiteral("Groesse")).setAsInteger(i);
        table.post();
    }
    table.endBatch();
    return path;
}

void bindAndPaint(benchmark::State &state)
{
    kv::Table table;
    table.setTableName(fileList(int(state.range(0))));
    table.open();
    kv::DataSource source(&table);
    const QString plainCopy = bench::plainCopy(table.filePath(), {QStringLiteral("Verzeichnis, Dateiname")});
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        pairs.run(
            [&] {
                // The grid is made and bound inside the timed work, so every iteration pays for
                // binding. grab() paints it offscreen, which reads the rows on screen.
                kv::TDBGrid grid;
                grid.resize(800, 600);
                grid.setDataSource(&source);
                benchmark::DoNotOptimize(grid.grab());
            },
            [&] {
                // The reference builds its grid afresh each time as well.
                bench::PlainGrid plain(plainCopy);
                // The count sizes the scroll bar.
                benchmark::DoNotOptimize(plain.number(QStringLiteral("SELECT count(*) FROM records")));
                plain.show(QStringLiteral("SELECT * FROM records ORDER BY Verzeichnis, Dateiname"));
            });
    }
}

void jumpToLastAndPage(benchmark::State &state)
{
    kv::Table table;
    table.setTableName(fileList(int(state.range(0))));
    table.open();
    kv::DataSource source(&table);
    // Built and bound once, before timing. Each iteration goes to the end, one page up and back to
    // the start, painting after each step.
    kv::TDBGrid grid;
    grid.resize(800, 600);
    grid.setDataSource(&source);
    bench::PlainGrid plain(bench::plainCopy(table.filePath(), {QStringLiteral("Verzeichnis, Dateiname")}));
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        pairs.run(
            [&] {
                table.last();
                benchmark::DoNotOptimize(grid.grab());
                // A Page Up key press sent straight to the grid, as the keyboard would deliver it.
                QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
                QApplication::sendEvent(&grid, &pageUp);
                benchmark::DoNotOptimize(grid.grab());
                table.first();
                benchmark::DoNotOptimize(grid.grab());
            },
            [&] {
                // The last screen is the first screen of the reversed order. Skipping ScreenRows
                // rows of it gives the screen one page up, and the ascending order then gives the
                // first screen again.
                plain.show(QStringLiteral("SELECT * FROM records ORDER BY Verzeichnis DESC, Dateiname DESC"));
                plain.show(QStringLiteral("SELECT * FROM records ORDER BY Verzeichnis DESC, Dateiname DESC "
                                          "LIMIT -1 OFFSET %1")
                               .arg(bench::PlainGrid::ScreenRows));
                plain.show(QStringLiteral("SELECT * FROM records ORDER BY Verzeichnis, Dateiname"));
            });
    }
}

} // namespace

// With manual time, each iteration reports only the grid's time, set through Pairs; the plain
// figures come out as counters.
BENCHMARK(bindAndPaint)->Arg(1000000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jumpToLastAndPage)->Arg(1000000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // QApplication, not QCoreApplication, since these benchmarks make widgets.
    return bench::runOffscreen<QApplication>(argc, argv);
}
