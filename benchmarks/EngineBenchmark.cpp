// What a user of the table engine feels, each figure beside plain SQLite doing the same work on the same
// file with the same settings, run in turn pair by pair (counters "sqlite_ms" and "ratio_sqlite", the
// median and range of engine / SQLite; BenchmarkSupport.h): a scan's appends with the duplicate rule, posts
// with a grid model bound on 10,000 to 1,000,000 records (which must stay flat), the jump box's keystroke,
// the first screen of a million records in an index order (cold and warm), a query result of 500,000 rows
// shown in a grid (first screen, last screen and peak memory of a fresh process), and the key searches.
#include "EngineData.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

using namespace bench;

namespace {

constexpr int Million = 1000000;
const QStringList fileListTexts = {QStringLiteral("Verzeichnis"), QStringLiteral("Dateiname"),
                                   QStringLiteral("Erweiterung"), QStringLiteral("Label"),
                                   QStringLiteral("VolID")};
const QStringList byName = {QStringLiteral("Dateiname"),   QStringLiteral("Verzeichnis"),
                            QStringLiteral("Erweiterung"), QStringLiteral("Groesse"),
                            QStringLiteral("Label"),       QStringLiteral("VolID")};

// A grid's model bound to a data set, with its first screen read.
struct BoundModel {
    kv::DataSource source;
    kv::DataSetModel model;
    explicit BoundModel(kv::DataSet &set) : source(&set) { model.setDataSource(&source); }
    void showScreen(int first = 0)
    {
        for (int row = first; row < first + 50 && row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    }
};

// --- appending ------------------------------------------------------------------------------------

// A scan of a million files into an empty file list; the result is kept for the benchmarks after it.
void appendWithDuplicateRule(benchmark::State &state)
{
    const int records = int(state.range(0));
    ScanResult result;
    Beside beside(state);
    for (auto _ : state) {
        const QString path = scratchPath(QStringLiteral("SCAN_%1.DB").arg(records));
        const QString plainPath = scratchPath(QStringLiteral("SCAN_PLAIN_%1.DB").arg(records));
        for (const QString &file : {path, plainPath}) {
            if (kv::Table::tableFileExists(file))
                kv::Table::deleteTableFile(file);
            createFileList(file);
        }
        beside.run(
            [&] {
                kv::Table table;
                table.setTableName(path);
                table.open();
                result = scanInto(table, 0, records);
            },
            [&] {
                sqlite3 *db = openPlain(plainPath);
                plainScanInto(db, 0, records);
                sqlite3_close(db);
            });
        if (!fileListBuilt(records)) {
            const QString kept = scratchPath(QStringLiteral("KV32LIST_%1.DB").arg(records));
            QFile::rename(path, kept);
            addSecondaryIndexes(kept);
            rememberFileList(records, kept);
        }
    }
    state.SetItemsProcessed(state.iterations() * result.attempts);
    state.counters["added"] = double(result.added);
}

// A further medium of 100,000 files scanned into a file list that holds a million already (the scan
// deletes the secondary indexes before it writes).
void appendToLargeFileList(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString base = fileList(records);
    const QString path = scratchPath(QStringLiteral("GROW.DB"));
    const QString plainPath = scratchPath(QStringLiteral("GROW_PLAIN.DB"));
    int medium = 100;
    Beside beside(state);
    for (auto _ : state) {
        for (const QString &file : {path, plainPath}) {
            copyFile(base, file);
            kv::Table exclusive;
            exclusive.setTableName(file);
            exclusive.setExclusive(true);
            for (const char *index : {"DateinameIndex", "ErweiterungIndex", "GroesseIndex"})
                exclusive.deleteIndex(QString::fromLatin1(index));
        }
        beside.run(
            [&] {
                kv::Table table;
                table.setTableName(path);
                table.open();
                scanInto(table, medium, 100000);
            },
            [&] {
                sqlite3 *db = openPlain(plainPath);
                plainScanInto(db, medium, 100000);
                sqlite3_close(db);
            });
        ++medium;
    }
    state.SetItemsProcessed(state.iterations() * 104000);
}

// --- posting with a grid bound ----------------------------------------------------------------------

// The record editor's post into a catalogue whose overview is open: a new record with all thirteen
// fields, at its place in name order, each one its own synced transaction. Plain SQLite inserts the same
// record into a copy of the same file. The one-time costs stand apart: the first post after opening and
// reading the whole order of places.
void postWithBoundModel(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString path = scratchPath(QStringLiteral("POST.db"));
    const QString plainPath = scratchPath(QStringLiteral("POST_PLAIN.db"));
    copyFile(catalogue(records), path);
    copyFile(catalogue(records), plainPath);

    kv::Table table;
    table.setTableName(path);
    table.open();
    BoundModel bound(table);
    bound.showScreen();
    std::vector<kv::Field *> fields;
    for (const QString &name : thirteenFields)
        fields.push_back(&table.fieldByName(name));
    int next = records;
    const auto post = [&] {
        const QVariantList values = catalogueValues(next++);
        table.append();
        for (size_t f = 0; f < fields.size(); ++f)
            fields[f]->setValue(values[qsizetype(f)]);
        table.post();
        benchmark::DoNotOptimize(bound.model.currentRow());
    };
    // Places far into the order are read once, as far as they are asked for: here the whole order (as a
    // jump to the end does), so the posts after it show the steady cost.
    state.counters["first_post_ms"] = secondsOf(post) * 1000.0;
    state.counters["order_read_ms"] = secondsOf([&] {
                                          table.last();
                                          benchmark::DoNotOptimize(bound.model.currentRow());
                                      }) *
                                      1000.0;

    sqlite3 *db = openPlain(plainPath);
    execPlain(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    sqlite3_stmt *insert =
        preparePlain(db, QStringLiteral("INSERT INTO records (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                             .arg(thirteenFields.join(u',')));
    int plainNext = next;
    Beside beside(state);
    for (auto _ : state) {
        beside.run(post, [&] {
            bindValues(insert, catalogueValues(plainNext++));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        });
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

// Plain SQLite's seek of the same key, and the read of the record found into a buffer.
struct PlainSeek {
    sqlite3 *db;
    sqlite3_stmt *seek;
    sqlite3_stmt *read;
    PlainSeek(const QString &path, const QString &sql)
        : db(openPlain(path, SQLITE_OPEN_READONLY)), seek(preparePlain(db, sql)),
          read(preparePlain(db, QStringLiteral("SELECT * FROM records WHERE rowid = ?")))
    {
    }
    ~PlainSeek()
    {
        sqlite3_finalize(seek);
        sqlite3_finalize(read);
        sqlite3_close(db);
    }
    void run()
    {
        if (sqlite3_step(seek) == SQLITE_ROW) {
            sqlite3_bind_int64(read, 1, sqlite3_column_int64(seek, 0));
            if (sqlite3_step(read) == SQLITE_ROW)
                readRow(read);
            sqlite3_reset(read);
        }
        sqlite3_reset(seek);
    }
};

// --- jumping and the first screen -------------------------------------------------------------------

// The jump box: each keystroke finds the nearest name in name order and the grid learns its row.
void jumpKeystrokeWithBoundModel(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    kv::Table table;
    table.setTableName(path);
    table.setIndexName(QStringLiteral("DateinameIndex"));
    table.open();
    BoundModel bound(table);
    bound.showScreen();
    // The first jump far into the order reads the places up to there once.
    state.counters["first_jump_ms"] = secondsOf([&] {
                                          table.findNearest({QStringLiteral("datei999")});
                                          benchmark::DoNotOptimize(bound.model.currentRow());
                                      }) *
                                      1000.0;

    PlainSeek plain(path, QStringLiteral("SELECT rowid FROM records WHERE %1 >= ? ORDER BY %2 LIMIT 1")
                              .arg(sortKey(QStringLiteral("Dateiname")), orderClause(byName, fileListTexts)));
    int i = 0;
    Beside beside(state);
    for (auto _ : state) {
        const QString typed = QStringLiteral("datei%1").arg(++i * 7919 % 1000000);
        beside.run(
            [&] {
                table.findNearest({typed});
                benchmark::DoNotOptimize(bound.model.currentRow());
            },
            [&] {
                bindText(plain.seek, 1, kv::SortCollation::lowestOfFold(typed));
                plain.run();
            });
    }
}

// A grid's first screen: the table opened in name order, a model bound, 50 rows shown. Cold: the file
// was dropped from the page cache before each run (posix_fadvise), so every page read is a disk read.
void firstScreen(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    Beside beside(state);
    for (auto _ : state) {
        if (cold)
            evictFromCache(path);
        const auto engine = [&] {
            kv::Table table;
            table.setTableName(path);
            table.setIndexName(QStringLiteral("DateinameIndex"));
            table.open();
            BoundModel bound(table);
            bound.showScreen();
        };
        const auto plain = [&] {
            sqlite3 *db = openPlain(path, SQLITE_OPEN_READONLY);
            sqlite3_stmt *first =
                preparePlain(db, QStringLiteral("SELECT * FROM records ORDER BY %1 LIMIT 50")
                                     .arg(orderClause(byName, fileListTexts)));
            while (sqlite3_step(first) == SQLITE_ROW)
                readRow(first);
            sqlite3_finalize(first);
            sqlite3_close(db);
        };
        const auto evicted = [&](const auto &work) {
            return [&] {
                if (cold)
                    evictFromCache(path);
                return secondsOf(work);
            };
        };
        beside.run(evicted(engine), evicted(plain));
    }
}

// A query result of 500,000 rows (half the file list, in name order) in a grid, each run in a fresh
// process: the time to its first screen, to its last screen, and the process's peak memory.
void queryResultInGrid(benchmark::State &state)
{
    const QString folder = fileListFolder(int(state.range(0)));
    ChildFigures engine;
    ChildFigures plain;
    Beside beside(state);
    for (auto _ : state) {
        beside.run(
            [&] {
                engine = runChild(QStringLiteral("query-grid"), folder);
                return Sample(engine.seconds, engine.peakMb);
            },
            [&] {
                plain = runChild(QStringLiteral("plain-query-grid"), folder);
                return Sample(plain.seconds, plain.peakMb);
            });
    }
    state.counters["last_screen_ms"] = engine.lastSeconds * 1000.0;
    state.counters["sqlite_last_ms"] = plain.lastSeconds * 1000.0;
}

// --- finding --------------------------------------------------------------------------------------

const QString primaryKeySeek =
    QStringLiteral(
        "SELECT rowid FROM records WHERE %1 AND %2 AND %3 AND \"Groesse\" = ?4 AND %4 AND %5 LIMIT 1")
        .arg(sameText(QStringLiteral("Verzeichnis"), 1), sameText(QStringLiteral("Dateiname"), 2),
             sameText(QStringLiteral("Erweiterung"), 3), sameText(QStringLiteral("Label"), 5),
             sameText(QStringLiteral("VolID"), 6));

void locateByPrimaryKey(benchmark::State &state)
{
    const int records = int(state.range(0));
    const bool findKey = state.range(1) != 0;
    kv::Table table;
    table.setTableName(fileList(records));
    table.open();
    PlainSeek plain(fileList(records), primaryKeySeek);
    int i = 0;
    Beside beside(state);
    for (auto _ : state) {
        const FileRecord r = fileRecord(i / 100000 % (records / 100000), i % 100000);
        i += 7919;
        beside.run(
            [&] {
                const QVariantList key = {r.folder, r.name, r.extension, r.size, r.label, r.volId};
                if (!(findKey ? table.findKey(key) : table.locate(primaryFields, key)))
                    state.SkipWithError("record not found");
            },
            [&] {
                bindFile(plain.seek, r);
                plain.run();
            });
    }
}

void findNearest(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    kv::Table table;
    table.setTableName(path);
    table.open();
    table.setIndexName(QStringLiteral("DateinameIndex"));
    PlainSeek plain(path, QStringLiteral("SELECT rowid FROM records WHERE %1 >= ? ORDER BY %2 LIMIT 1")
                              .arg(sortKey(QStringLiteral("Dateiname")), orderClause(byName, fileListTexts)));
    int i = 0;
    Beside beside(state);
    for (auto _ : state) {
        const QString typed = QStringLiteral("datei%1").arg(++i * 7919 % 1000000);
        beside.run([&] { table.findNearest({typed}); },
                   [&] {
                       bindText(plain.seek, 1, kv::SortCollation::lowestOfFold(typed));
                       plain.run();
                   });
    }
}

// The file search's shape, opened and counted: every name that contains the text, upper-cased on both
// sides.
void substringQueryCount(benchmark::State &state)
{
    const QString folder = fileListFolder(int(state.range(0)));
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE UPPER(Dateiname) LIKE :t ORDER BY Dateiname");
    qint64 rows = 0;
    Beside beside(state);
    for (auto _ : state) {
        beside.run(
            [&] {
                kv::Query query;
                query.setDatabaseName(folder);
                query.setSql(sql.arg(QStringLiteral("kv32list")));
                query.setParam(QStringLiteral("t"), QStringLiteral("%I12345%"));
                query.open();
                rows = query.recordCount();
            },
            [&] {
                // The same work: the first row (an open data set stands on it), then the count.
                sqlite3 *db = openPlain(folder + QStringLiteral("/KV32LIST.DB"), SQLITE_OPEN_READONLY);
                sqlite3_stmt *first = preparePlain(db, sql.arg(QStringLiteral("records")));
                bindText(first, 1, QStringLiteral("%I12345%"));
                if (sqlite3_step(first) == SQLITE_ROW)
                    readRow(first);
                sqlite3_stmt *count = preparePlain(
                    db, QStringLiteral("SELECT count(*) FROM (%1)").arg(sql.arg(QStringLiteral("records"))));
                bindText(count, 1, QStringLiteral("%I12345%"));
                sqlite3_step(count);
                sqlite3_finalize(count);
                sqlite3_finalize(first);
                sqlite3_close(db);
            });
    }
    state.counters["rows"] = double(rows);
}

void openAndCount(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    Beside beside(state);
    for (auto _ : state) {
        beside.run(
            [&] {
                kv::Table table;
                table.setTableName(path);
                table.open();
                benchmark::DoNotOptimize(table.recordCount());
            },
            [&] {
                sqlite3 *db = openPlain(path, SQLITE_OPEN_READONLY);
                sqlite3_stmt *count = preparePlain(db, QStringLiteral("SELECT count(*) FROM records"));
                sqlite3_step(count);
                sqlite3_finalize(count);
                sqlite3_close(db);
            });
    }
}

// Another index, then the record in the middle of the new order: its place needs the order up to there.
void switchIndexAndJump(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString path = fileList(records);
    kv::Table table;
    table.setTableName(path);
    table.open();
    PlainSeek plain(path, QStringLiteral("SELECT rowid FROM records ORDER BY %1 LIMIT 1 OFFSET ?")
                              .arg(orderClause(byName, fileListTexts)));
    bool named = false;
    Beside beside(state);
    for (auto _ : state) {
        named = !named;
        beside.run(
            [&] {
                table.setIndexName(named ? QStringLiteral("DateinameIndex") : QString());
                table.setRecNo(records / 2);
                benchmark::DoNotOptimize(table.recNo());
            },
            [&] {
                sqlite3_bind_int64(plain.seek, 1, records / 2 - 1);
                plain.run();
            });
    }
}

// The bulk deletion's search: a result row's thirteen values, texts as case-insensitive prefixes.
void locateThirteenFields(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString path = catalogue(records);
    kv::Table table;
    table.setTableName(path);
    table.open();
    QStringList conditions;
    for (int f = 0; f < thirteenFields.size(); ++f) {
        const bool number = f >= 1 && f <= 3;
        conditions.append(number ? QStringLiteral("\"%1\" = ?").arg(thirteenFields[f])
                                 : QStringLiteral("kv_match(\"%1\", ?, 3)").arg(thirteenFields[f]));
    }
    PlainSeek plain(path,
                    QStringLiteral("SELECT rowid FROM records WHERE %1 ORDER BY %2, \"Name\", rowid LIMIT 1")
                        .arg(conditions.join(QStringLiteral(" AND ")), sortKey(QStringLiteral("Name"))));
    int i = 0;
    Beside beside(state);
    for (auto _ : state) {
        QVariantList values = catalogueValues(i = (i + 7919) % records);
        values[0] = values[0].toString().toLower().left(12);
        beside.run(
            [&] {
                if (!table.locate(thirteenFields, values, {true, true}))
                    state.SkipWithError("record not found");
            },
            [&] {
                for (int f = 0; f < values.size(); ++f) {
                    if (values[f].typeId() == QMetaType::QString)
                        bindText(plain.seek, f + 1, values[f].toString());
                    else
                        sqlite3_bind_int64(plain.seek, f + 1, values[f].toLongLong());
                }
                plain.run();
            });
    }
}

} // namespace

BENCHMARK(appendWithDuplicateRule)->Arg(Million)->Apply(paired);
BENCHMARK(appendToLargeFileList)->Arg(Million)->Apply(paired);
BENCHMARK(postWithBoundModel)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(Million)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(jumpKeystrokeWithBoundModel)->Arg(Million)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(firstScreen)->ArgNames({"records", "cold"})->Args({Million, 1})->Args({Million, 0})->Apply(paired);
BENCHMARK(queryResultInGrid)->Arg(Million)->Apply(paired);
BENCHMARK(locateByPrimaryKey)
    ->ArgNames({"records", "findKey"})
    ->Args({Million, 0})
    ->Args({Million, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(findNearest)->Arg(Million)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(substringQueryCount)->Arg(Million)->Apply(paired);
BENCHMARK(openAndCount)->Arg(Million)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(switchIndexAndJump)->Arg(Million)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(locateThirteenFields)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (runChildTask(argc, argv))
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
