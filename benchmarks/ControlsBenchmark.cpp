// Speed goals of the data grid over a file list of 1,000,000 records: binding it, jumping to the last
// record and paging must only read the rows on screen.
#include "BenchmarkSupport.h"

#include "controls/TDBGrid.h"
#include "engine/DataSource.h"
#include "engine/Table.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

QString fileList(int records)
{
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
    table.addIndex(QString(), QStringLiteral("Verzeichnis;Dateiname"), true);
    table.open();
    table.beginBatch(20000);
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
    for (auto _ : state) {
        kv::TDBGrid grid;
        grid.resize(800, 600);
        grid.setDataSource(&source);
        benchmark::DoNotOptimize(grid.grab());
    }
}

void jumpToLastAndPage(benchmark::State &state)
{
    kv::Table table;
    table.setTableName(fileList(int(state.range(0))));
    table.open();
    kv::DataSource source(&table);
    kv::TDBGrid grid;
    grid.resize(800, 600);
    grid.setDataSource(&source);
    for (auto _ : state) {
        table.last();
        benchmark::DoNotOptimize(grid.grab());
        QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(&grid, &pageUp);
        benchmark::DoNotOptimize(grid.grab());
        table.first();
        benchmark::DoNotOptimize(grid.grab());
    }
}

} // namespace

BENCHMARK(bindAndPaint)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(jumpToLastAndPage)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv);
}
