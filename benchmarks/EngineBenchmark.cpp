// Speed goals of the table engine on a file list of 1,000,000 records and a catalogue of 100,000:
// appending with the duplicate rule of the scans, finding by key, the substring search, and opening in an
// index order without reading every record. Times are wall-clock times.
//
// The file lists are shaped like a scan's output: media of 100,000 files, folders of 40 files, files of
// one folder written one after the other.
#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

const QString primaryFields = QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID");

QList<kv::FieldDef> fileListFields()
{
    kv::FieldDef size = kv::FieldDef::integer(QStringLiteral("Groesse"));
    size.minValue = 0;
    size.maxValue = 999999999;
    return {kv::FieldDef::text(QStringLiteral("Verzeichnis"), 255),
            kv::FieldDef::text(QStringLiteral("Dateiname"), 255),
            kv::FieldDef::text(QStringLiteral("Erweiterung"), 5),
            size,
            kv::FieldDef::text(QStringLiteral("Label"), 11),
            kv::FieldDef::text(QStringLiteral("VolID"), 8)};
}

QTemporaryDir &scratch()
{
    static QTemporaryDir folder;
    return folder;
}

quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The i-th file a scan of medium `medium` finds.
struct FileRecord {
    QString folder, name, extension;
    qint64 size;
    QString label, volId;
};

FileRecord fileRecord(int medium, int i)
{
    static const char *const extensions[] = {"txt", "exe", "dll", "zip", "doc", "htm", "backup", "DAT"};
    const int folder = i / 40;
    const quint32 h = mix(quint32(medium * 1000003 + i));
    const QString extension = QString::fromLatin1(extensions[h % 8]);
    return {QStringLiteral("C:\\Programme\\Paket%1\\Teil%2\\").arg(folder / 25).arg(folder % 25),
            QStringLiteral("Datei%1_%2.%3").arg(h % 1000000).arg(i % 40).arg(extension),
            extension.left(5),
            qint64(h % 5000000),
            QStringLiteral("MEDIUM%1").arg(medium),
            QStringLiteral("%1").arg(quint32(0x0A1B0000 + medium), 8, 16, QChar(u'0')).toUpper()};
}

// The scan's step for one file: the six values looked up exactly; when absent a record is appended and
// its fields set, and it stays pending until the next look-up writes it.
class FileAdder {
public:
    explicit FileAdder(kv::Table &table)
        : m_table(table), m_name(table.fieldByName(QStringLiteral("Dateiname"))),
          m_folder(table.fieldByName(QStringLiteral("Verzeichnis"))),
          m_extension(table.fieldByName(QStringLiteral("Erweiterung"))),
          m_size(table.fieldByName(QStringLiteral("Groesse"))),
          m_label(table.fieldByName(QStringLiteral("Label"))),
          m_volId(table.fieldByName(QStringLiteral("VolID")))
    {
    }
    bool add(const FileRecord &r)
    {
        if (m_table.locate(primaryFields, {r.folder, r.name, r.extension, r.size, r.label, r.volId}))
            return false;
        m_table.append();
        m_name.setAsString(r.name);
        m_folder.setAsString(r.folder);
        m_extension.setAsString(r.extension);
        m_size.setAsInteger(r.size);
        m_label.setAsString(r.label);
        m_volId.setAsString(r.volId);
        return true;
    }

private:
    kv::Table &m_table;
    kv::Field &m_name, &m_folder, &m_extension, &m_size, &m_label, &m_volId;
};

struct ScanResult {
    qint64 attempts = 0;
    qint64 added = 0;
};

// Scans `records` files of the media from `firstMedium` on into an open table, in a batch with the
// default group size; every 25th file is met twice (the second time it is refused).
ScanResult scanInto(kv::Table &table, int firstMedium, int records)
{
    ScanResult result;
    FileAdder adder(table);
    table.beginBatch();
    for (int i = 0; i < records; ++i) {
        const FileRecord r = fileRecord(firstMedium + i / 100000, i % 100000);
        ++result.attempts;
        result.added += adder.add(r);
        if (i % 25 == 24) {
            ++result.attempts;
            result.added += adder.add(r);
        }
    }
    table.post();
    table.endBatch();
    return result;
}

void createFileList(const QString &path)
{
    kv::Table table;
    table.setTableName(path);
    table.setFieldDefs(fileListFields());
    table.createTable();
    table.addIndex(QString(), primaryFields, true);
}

void addSecondaryIndexes(const QString &path)
{
    kv::Table table;
    table.setTableName(path);
    table.setExclusive(true);
    table.addIndex(QStringLiteral("DateinameIndex"),
                   QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID"));
    table.addIndex(QStringLiteral("ErweiterungIndex"),
                   QStringLiteral("Erweiterung;Dateiname;Verzeichnis;Groesse;Label;VolID"));
    table.addIndex(QStringLiteral("GroesseIndex"),
                   QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID"));
}

std::map<int, QString> &builtFileLists()
{
    static std::map<int, QString> built;
    return built;
}

// One complete file list per size (with its secondary indexes), built once per run.
QString fileList(int records)
{
    auto &built = builtFileLists();
    if (auto it = built.find(records); it != built.end())
        return it->second;
    const QString path = scratch().filePath(QStringLiteral("KV32LIST_%1.DB").arg(records));
    createFileList(path);
    {
        kv::Table table;
        table.setTableName(path);
        table.open();
        scanInto(table, 0, records);
    }
    addSecondaryIndexes(path);
    built[records] = path;
    return path;
}

qint64 procStatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a new peak of the resident set (the kernel lets a process reset its high-water mark).
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Fills an empty file list with a scan of `records` files, in the scan's way; the result is kept for the
// benchmarks that follow.
void appendWithDuplicateRule(benchmark::State &state)
{
    const int records = int(state.range(0));
    ScanResult result;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = scratch().filePath(QStringLiteral("SCAN_%1.DB").arg(records));
        QFile::remove(path);
        createFileList(path);
        kv::Table table;
        table.setTableName(path);
        table.open();
        state.ResumeTiming();
        result = scanInto(table, 0, records);
        table.close();
        state.PauseTiming();
        if (!builtFileLists().count(records)) {
            addSecondaryIndexes(path);
            builtFileLists()[records] = path;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * result.attempts);
    state.counters["added"] = double(result.added);
}

// A further medium of 100,000 files scanned into a file list that holds `records` already.
void appendToLargeFileList(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString base = fileList(records);
    const QString path = scratch().filePath(QStringLiteral("GROW_%1.DB").arg(records));
    int medium = 100;
    ScanResult result;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        kv::Table::copyTable(base, path);
        {
            // The scan deletes the secondary indexes before it writes.
            kv::Table exclusive;
            exclusive.setTableName(path);
            exclusive.setExclusive(true);
            for (const char *index : {"DateinameIndex", "ErweiterungIndex", "GroesseIndex"})
                exclusive.deleteIndex(QString::fromLatin1(index));
        }
        kv::Table table;
        table.setTableName(path);
        table.open();
        state.ResumeTiming();
        result = scanInto(table, medium++, 100000);
        table.close();
    }
    state.SetItemsProcessed(state.iterations() * result.attempts);
}

// The same files written straight through SQLite's C interface with the same file settings, order and
// group size: what the machine allows underneath the engine.
void appendFloorPlainSqlite(benchmark::State &state)
{
    const int records = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = scratch().filePath(QStringLiteral("PLAIN.DB"));
        QFile::remove(path);
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        kv::SortCollation::registerOn(db);
        sqlite3_exec(
            db,
            "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "PRAGMA cache_size=-32768; PRAGMA wal_autocheckpoint=2048;"
            "CREATE TABLE records (Verzeichnis VARCHAR(255), Dateiname VARCHAR(255), Erweiterung "
            "VARCHAR(5), Groesse INTEGER, Label VARCHAR(11), VolID VARCHAR(8));"
            "CREATE UNIQUE INDEX kv_primary ON records (Verzeichnis COLLATE KVSORT, Dateiname COLLATE "
            "KVSORT, Erweiterung COLLATE KVSORT, Groesse, Label COLLATE KVSORT, VolID COLLATE KVSORT)",
            nullptr, nullptr, nullptr);
        sqlite3_stmt *find = nullptr;
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT rowid FROM records WHERE Verzeichnis COLLATE KVSORT=? AND Dateiname COLLATE "
            "KVSORT=? AND Erweiterung COLLATE KVSORT=? AND Groesse=? AND Label COLLATE KVSORT=? "
            "AND VolID COLLATE KVSORT=? LIMIT 1",
            -1, &find, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?,?,?,?,?,?)", -1, &insert, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < records; ++i) {
            const FileRecord r = fileRecord(i / 100000, i % 100000);
            const QByteArray values[] = {r.folder.toUtf8(), r.name.toUtf8(), r.extension.toUtf8(),
                                         r.label.toUtf8(), r.volId.toUtf8()};
            for (sqlite3_stmt *statement : {find, insert}) {
                for (int v = 0; v < 5; ++v)
                    sqlite3_bind_text(statement, v < 3 ? v + 1 : v + 2, values[v].constData(),
                                      int(values[v].size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(statement, 4, r.size);
                const int rc = sqlite3_step(statement);
                sqlite3_reset(statement);
                if (statement == find && rc == SQLITE_ROW)
                    break;
            }
            if (i % 1000 == 999) {
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void locateByPrimaryKey(benchmark::State &state)
{
    const int records = int(state.range(0));
    kv::Table table;
    table.setTableName(fileList(records));
    table.open();
    int i = 0;
    for (auto _ : state) {
        const FileRecord r = fileRecord(i / 100000 % (records / 100000), i % 100000);
        i += 7919;
        if (!table.locate(primaryFields, {r.folder, r.name, r.extension, r.size, r.label, r.volId}))
            state.SkipWithError("record not found");
    }
}

void findKeyOnPrimaryIndex(benchmark::State &state)
{
    const int records = int(state.range(0));
    kv::Table table;
    table.setTableName(fileList(records));
    table.open();
    int i = 0;
    for (auto _ : state) {
        const FileRecord r = fileRecord(i / 100000 % (records / 100000), i % 100000);
        i += 7919;
        if (!table.findKey({r.folder, r.name, r.extension, r.size, r.label, r.volId}))
            state.SkipWithError("record not found");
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
        table.findNearest({QStringLiteral("datei%1").arg(++i * 7919 % 1000000)});
        benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("Dateiname")).asString());
    }
}

// The file search's shape: every name that contains the text, upper-cased on both sides.
void substringQuery(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    qint64 rows = 0;
    for (auto _ : state) {
        kv::Query query;
        query.setDatabaseName(QFileInfo(path).absolutePath());
        query.setSql(QStringLiteral("SELECT * FROM \"%1\" WHERE UPPER(Dateiname) LIKE :t ORDER BY Dateiname")
                         .arg(QFileInfo(path).fileName()));
        query.setParam(QStringLiteral("t"), QStringLiteral("%I12345%"));
        query.open();
        rows = query.recordCount();
    }
    state.counters["rows"] = double(rows);
}

// A grid's first screen: the table opened in the order of a secondary index, the model asked for its rows
// and the first 50 shown, the cursor walked over them. Memory is the rise of the resident set's peak.
void openInIndexOrderFirstScreen(benchmark::State &state)
{
    const QString path = fileList(int(state.range(0)));
    qint64 peakRiseKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakRss();
        const qint64 before = procStatusKb("VmRSS");
        state.ResumeTiming();
        {
            kv::Table table;
            table.setTableName(path);
            table.setIndexName(QStringLiteral("DateinameIndex"));
            table.open();
            kv::DataSource source(&table);
            kv::DataSetModel model;
            model.setDataSource(&source);
            for (int row = 0; row < 50 && row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
            for (int row = 0; row < 50; ++row)
                table.next();
            benchmark::DoNotOptimize(table.recNo());
            state.PauseTiming();
            peakRiseKb = std::max(peakRiseKb, procStatusKb("VmHWM") - before);
            state.ResumeTiming();
        }
    }
    state.counters["peak_rss_rise_MB"] = double(peakRiseKb) / 1024.0;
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

// The catalogue record: the thirteen fields that the bulk deletion compares, memo and picture.
const QStringList thirteenFields = {QStringLiteral("Name"),
                                    QStringLiteral("DatentraegerNr"),
                                    QStringLiteral("Datentraeger_Anzahl"),
                                    QStringLiteral("von"),
                                    QStringLiteral("Datentraeger"),
                                    QStringLiteral("Laufwerk"),
                                    QStringLiteral("Label"),
                                    QStringLiteral("Serien_Nr"),
                                    QStringLiteral("Gesamte_Groesse"),
                                    QStringLiteral("Freier_Speicher"),
                                    QStringLiteral("Status"),
                                    QStringLiteral("Datum_Uhrzeit"),
                                    QStringLiteral("Kategorie")};

QVariantList catalogueValues(int i)
{
    const quint32 h = mix(quint32(i));
    return {QStringLiteral("Programm %1 Nr. %2").arg(h % 1000).arg(i),
            qint64(i / 10 % 30000),
            qint64(1 + h % 3),
            qint64(1),
            QStringLiteral("CD-ROM %1").arg(i / 10),
            QStringLiteral("D"),
            QStringLiteral("CD%1").arg(i / 10),
            QStringLiteral("%1").arg(h, 8, 16, QChar(u'0')).toUpper(),
            QStringLiteral("650.000.000"),
            QStringLiteral("0"),
            QStringLiteral("Vollversion"),
            QStringLiteral("01.02.1999 12:00:00"),
            QStringLiteral("Kategorie %1").arg(h % 40)};
}

QString catalogue(int records)
{
    static std::map<int, QString> built;
    if (auto it = built.find(records); it != built.end())
        return it->second;
    const QString path = scratch().filePath(QStringLiteral("KATALOG_%1.db").arg(records));
    kv::Table table;
    table.setTableName(path);
    table.setFieldDefs(
        {kv::FieldDef::text(QStringLiteral("Name"), 255),
         kv::FieldDef::smallInt(QStringLiteral("DatentraegerNr")),
         kv::FieldDef::smallInt(QStringLiteral("Datentraeger_Anzahl")),
         kv::FieldDef::smallInt(QStringLiteral("von")),
         kv::FieldDef::text(QStringLiteral("Datentraeger"), 255),
         kv::FieldDef::text(QStringLiteral("Laufwerk"), 1), kv::FieldDef::text(QStringLiteral("Label"), 11),
         kv::FieldDef::text(QStringLiteral("Serien_Nr"), 8),
         kv::FieldDef::text(QStringLiteral("Gesamte_Groesse"), 255),
         kv::FieldDef::text(QStringLiteral("Freier_Speicher"), 255),
         kv::FieldDef::text(QStringLiteral("Status"), 255),
         kv::FieldDef::text(QStringLiteral("Datum_Uhrzeit"), 255),
         kv::FieldDef::text(QStringLiteral("Kategorie"), 255), kv::FieldDef::memo(QStringLiteral("Memo")),
         kv::FieldDef::binary(QStringLiteral("Grafik"))});
    table.createTable();
    table.addIndex(QString(), QStringLiteral("Name"), true);
    table.open();
    table.beginBatch();
    for (int i = 0; i < records; ++i) {
        const QVariantList values = catalogueValues(i);
        table.append();
        for (int f = 0; f < thirteenFields.size(); ++f)
            table.fieldByName(thirteenFields[f]).setValue(values[f]);
        table.post();
    }
    table.endBatch();
    built[records] = path;
    return path;
}

// The bulk deletion's search: a result row's thirteen values, texts as case-insensitive prefixes.
void locateThirteenFields(benchmark::State &state)
{
    const int records = int(state.range(0));
    kv::Table table;
    table.setTableName(catalogue(records));
    table.open();
    int i = 0;
    for (auto _ : state) {
        QVariantList values = catalogueValues(i = (i + 7919) % records);
        values[0] = values[0].toString().toLower().left(12);
        if (!table.locate(thirteenFields, values, {true, true}))
            state.SkipWithError("record not found");
    }
}

} // namespace

BENCHMARK(appendWithDuplicateRule)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(appendFloorPlainSqlite)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(appendToLargeFileList)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(locateByPrimaryKey)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(findKeyOnPrimaryIndex)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(findNearest)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(substringQuery)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openInIndexOrderFirstScreen)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(switchIndexAndJump)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(moveWithinOpenOrder)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(recordCount)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(locateThirteenFields)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
