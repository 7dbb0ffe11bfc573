// Speed goals of the table engine on a file list of 100,000 and 1,000,000 records: opening, switching
// the index, jumping, finding the nearest key and counting must not read every record.
#include "engine/Query.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

QList<kv::FieldDef> fileListFields()
{
    return {kv::FieldDef::text(QStringLiteral("Verzeichnis"), 255),
            kv::FieldDef::text(QStringLiteral("Dateiname"), 255),
            kv::FieldDef::text(QStringLiteral("Erweiterung"), 5),
            kv::FieldDef::integer(QStringLiteral("Groesse")),
            kv::FieldDef::text(QStringLiteral("Label"), 11),
            kv::FieldDef::text(QStringLiteral("VolID"), 8)};
}

// One file list per size, built once per run.
QString fileList(int records)
{
    static QTemporaryDir folder;
    static std::map<int, QString> built;
    if (auto it = built.find(records); it != built.end())
        return it->second;
    const QString path = folder.filePath(QStringLiteral("KV32LIST_%1.DB").arg(records));
    kv::Table table;
    table.setTableName(path);
    table.setFieldDefs(fileListFields());
    table.createTable();
    table.addIndex(QString(), QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID"), true);
    table.open();
    table.beginBatch(20000);
    for (int i = 0; i < records; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Verzeichnis"))
            .setAsString(QStringLiteral("C:\\Ordner%1\\").arg(i % 997));
        table.fieldByName(QStringLiteral("Dateiname"))
            .setAsString(QStringLiteral("Datei%1.txt").arg(i * 7919 % records));
        table.fieldByName(QStringLiteral("Erweiterung")).setAsString(QStringLiteral("txt"));
        table.fieldByName(QStringLiteral("Groesse")).setAsInteger(i % 100000);
        table.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("MEDIUM%1").arg(i % 13));
        table.fieldByName(QStringLiteral("VolID")).setAsString(QStringLiteral("0A1B2C3D"));
        table.post();
    }
    table.endBatch();
    table.close();
    table.setExclusive(true);
    table.addIndex(QStringLiteral("DateinameIndex"),
                   QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID"));
    table.addIndex(QStringLiteral("GroesseIndex"),
                   QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID"));
    built[records] = path;
    return path;
}

void openTable(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    for (auto _ : state) {
        kv::Table table;
        table.setTableName(path);
        table.open();
        benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("Dateiname")).asString());
    }
}

void switchIndexAndJump(benchmark::State &state)
{
    const int records = int(state.range(0));
    kv::Table table;
    table.setTableName(fileList(records));
    table.open();
    bool byName = false;
    for (auto _ : state) {
        byName = !byName;
        table.setIndexName(byName ? QStringLiteral("DateinameIndex") : QString());
        table.setRecNo(records / 2); // the jump needs the record's place in the new order
        benchmark::DoNotOptimize(table.recNo());
    }
}

void moveWithinOpenOrder(benchmark::State &state)
{
    kv::Table table;
    table.setTableName(fileList(int(state.range(0))));
    table.open();
    table.setIndexName(QStringLiteral("DateinameIndex"));
    table.last();
    for (auto _ : state) {
        table.moveBy(-1000);
        table.next();
        if (table.bof())
            table.last();
    }
}

void findNearest(benchmark::State &state)
{
    kv::Table table;
    table.setTableName(fileList(int(state.range(0))));
    table.open();
    table.setIndexName(QStringLiteral("DateinameIndex"));
    int i = 0;
    for (auto _ : state) {
        table.findNearest({QStringLiteral("datei%1").arg(++i % 50000)});
        benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("Dateiname")).asString());
    }
}

void recordCount(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    for (auto _ : state) {
        kv::Table table;
        table.setTableName(path);
        table.open();
        benchmark::DoNotOptimize(table.recordCount());
    }
}

void substringQuery(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    for (auto _ : state) {
        kv::Query query;
        query.setDatabaseName(QFileInfo(path).absolutePath());
        query.setSql(QStringLiteral("SELECT * FROM \"%1\" WHERE UPPER(Dateiname) LIKE :t")
                         .arg(QFileInfo(path).fileName()));
        query.setParam(QStringLiteral("t"), QStringLiteral("%I12345%"));
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
}

} // namespace

BENCHMARK(openTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(switchIndexAndJump)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveWithinOpenOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(findNearest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(recordCount)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(substringQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
