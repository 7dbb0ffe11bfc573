/*
 * Builds and caches the benchmark's scratch databases and runs the timed grid work in child
 * processes. File-list records come from a deterministic hash of medium and index, and are written
 * either through the engine's kv::Table (scanInto) or straight through SQLite statements
 * (plainScanInto). In both, every 25th record is offered twice so the duplicate lookup is
 * exercised. fileList and catalogue build a database once per record count and keep its path in a
 * function-local map; fileListFolder exposes the list through a hard link in a folder of its own.
 * runChild relaunches this executable with a --kv32-child= argument, which runChildTask
 * dispatches, answering with three space-separated figures on stdout.
 */
#include "EngineData.h"

#include "BenchmarkSupport.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace bench {

namespace {

// Xor-shift and multiply rounds spread the input bits, so neighbouring indices give unrelated
// values while the same input always gives the same output, which keeps generated data
// reproducible between runs.
quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Created on first use and shared by fileListBuilt, rememberFileList and fileList; maps a record
// count to the path of its built file list.
std::map<int, QString> &builtFileLists()
{
    static std::map<int, QString> built;
    return built;
}

} // namespace

// Semicolon-separated fields of the primary index, also used as the key of the duplicate lookup in
// scanInto and the ORDER BY of plainScanInto.
const QString primaryFields = QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID");

// Files come 40 to a folder and folders 25 to a package, so i = 1234 gives folder 30, i.e.
// Paket1\Teil5. The hash picks the extension (h % 8), the name number and a size below 5000000.
// Label and VolID depend only on the medium. The extension field keeps at most five characters, so
// "backup" is stored as "backu" while the name keeps it whole.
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

// Parameter order matches both the INSERT column list and the ?1 to ?6 of the find statement, with
// the size bound as an integer at 4.
void bindFile(sqlite3_stmt *statement, const FileRecord &r)
{
    bindText(statement, 1, r.folder);
    bindText(statement, 2, r.name);
    bindText(statement, 3, r.extension);
    sqlite3_bind_int64(statement, 4, r.size);
    bindText(statement, 5, r.label);
    bindText(statement, 6, r.volId);
}

// Fields are looked up by name once, before the loop; the lambda writes through these references
// after each append. Returns how many records were offered and how many were actually added.
ScanResult scanInto(kv::Table &table, int firstMedium, int records)
{
    ScanResult result;
    kv::Field &name = table.fieldByName(QStringLiteral("Dateiname"));
    kv::Field &folder = table.fieldByName(QStringLiteral("Verzeichnis"));
    kv::Field &extension = table.fieldByName(QStringLiteral("Erweiterung"));
    kv::Field &size = table.fieldByName(QStringLiteral("Groesse"));
    kv::Field &label = table.fieldByName(QStringLiteral("Label"));
    kv::Field &volId = table.fieldByName(QStringLiteral("VolID"));
    const auto add = [&](const FileRecord &r) {
        ++result.attempts;
        // An exact match on all primary fields counts as an attempt but adds nothing.
        if (table.locate(primaryFields, {r.folder, r.name, r.extension, r.size, r.label, r.volId}))
            return;
        table.append();
        name.setAsString(r.name);
        folder.setAsString(r.folder);
        extension.setAsString(r.extension);
        size.setAsInteger(r.size);
        label.setAsString(r.label);
        volId.setAsString(r.volId);
        ++result.added;
    };
    // All appends run inside one batch; post has to come before endBatch so the last appended
    // record is stored within it.
    table.beginBatch();
    for (int i = 0; i < records; ++i) {
        // Index i maps to medium firstMedium + i / 100000, record i % 100000, so 250000 records
        // span three media of 100000, 100000 and 50000.
        const FileRecord r = fileRecord(firstMedium + i / 100000, i % 100000);
        add(r);
        // Offering every 25th record again at once means 100 records give 104 attempts and 100
        // additions when each repeat is found.
        if (i % 25 == 24)
            add(r);
    }
    table.post();
    table.endBatch();
    return result;
}

// Same workload as scanInto, run on an open connection to a database that already has the records
// table.
ScanResult plainScanInto(sqlite3 *db, int firstMedium, int records)
{
    ScanResult result;
    // The engine's own settings for a batch, and its statements.
    execPlain(db, "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-8192; PRAGMA wal_autocheckpoint=2048");
    // Each text field matches both its sort key and its raw value against the same parameter;
    // ordered as the primary index with LIMIT 1, so any row means the record exists.
    sqlite3_stmt *find = preparePlain(
        db,
        QStringLiteral("SELECT rowid FROM records WHERE %1 AND %2 AND %3 AND \"Groesse\" = ?4 AND %4 AND %5 "
                       "ORDER BY ")
                .arg(sameText(QStringLiteral("Verzeichnis"), 1), sameText(QStringLiteral("Dateiname"), 2),
                     sameText(QStringLiteral("Erweiterung"), 3), sameText(QStringLiteral("Label"), 5),
                     sameText(QStringLiteral("VolID"), 6)) +
            orderClause(primaryFields.split(u';'),
                        {QStringLiteral("Verzeichnis"), QStringLiteral("Dateiname"),
                         QStringLiteral("Erweiterung"), QStringLiteral("Label"), QStringLiteral("VolID")}) +
            QStringLiteral(" LIMIT 1"));
    sqlite3_stmt *insert = preparePlain(
        db, QStringLiteral("INSERT INTO records (\"Verzeichnis\",\"Dateiname\",\"Erweiterung\",\"Groesse\","
                           "\"Label\",\"VolID\") VALUES (?,?,?,?,?,?)"));
    int inGroup = 0;
    const auto add = [&](const FileRecord &r) {
        ++result.attempts;
        // Find is bound and stepped first; a row from it returns before insert runs. Resetting
        // right after each step lets both statements be reused for the next record.
        for (sqlite3_stmt *statement : {find, insert}) {
            bindFile(statement, r);
            const int rc = sqlite3_step(statement);
            sqlite3_reset(statement);
            if (statement == find && rc == SQLITE_ROW)
                return;
        }
        ++result.added;
        // Commits after every 1000 added rows; the closing COMMIT after the loop covers the
        // remainder.
        if (++inGroup == 1000) {
            execPlain(db, "COMMIT; BEGIN");
            inGroup = 0;
        }
    };
    execPlain(db, "BEGIN");
    for (int i = 0; i < records; ++i) {
        const FileRecord r = fileRecord(firstMedium + i / 100000, i % 100000);
        add(r);
        if (i % 25 == 24)
            add(r);
    }
    execPlain(db, "COMMIT");
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    // Returns to full synchronous writes and asks for a checkpoint that does not wait on readers.
    execPlain(db, "PRAGMA synchronous=FULL; PRAGMA wal_checkpoint(PASSIVE)");
    return result;
}

// Defines the six-field schema, bounding Groesse to 0..999999999, and creates the unnamed primary
// index over primaryFields with the flag the secondary indexes leave unset.
void createFileList(const QString &path)
{
    kv::FieldDef size = kv::FieldDef::integer(QStringLiteral("Groesse"));
    size.minValue = 0;
    size.maxValue = 999999999;
    kv::Table table;
    table.setTableName(path);
    table.setFieldDefs({kv::FieldDef::text(QStringLiteral("Verzeichnis"), 255),
                        kv::FieldDef::text(QStringLiteral("Dateiname"), 255),
                        kv::FieldDef::text(QStringLiteral("Erweiterung"), 5), size,
                        kv::FieldDef::text(QStringLiteral("Label"), 11),
                        kv::FieldDef::text(QStringLiteral("VolID"), 8)});
    table.createTable();
    table.addIndex(QString(), primaryFields, true);
}

// Opened exclusively; each index leads with one field and then lists the remaining five.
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

bool fileListBuilt(int records)
{
    return builtFileLists().count(records) > 0;
}

void rememberFileList(int records, const QString &path)
{
    builtFileLists()[records] = path;
}

// The inner block ends the table's scope before addSecondaryIndexes opens the file exclusively.
// Filling before the secondary indexes exist means the scan maintains only the primary index.
QString fileList(int records)
{
    if (const auto it = builtFileLists().find(records); it != builtFileLists().end())
        return it->second;
    // The count is part of the name, e.g. KV32LIST_1000.DB.
    const QString path = scratchPath(QStringLiteral("KV32LIST_%1.DB").arg(records));
    createFileList(path);
    {
        kv::Table table;
        table.setTableName(path);
        table.open();
        scanInto(table, 0, records);
    }
    addSecondaryIndexes(path);
    rememberFileList(records, path);
    return path;
}

// A hard link, made only when the folder lacks one, so the folder names the same file as fileList
// without a copy; plainQueryGrid appends /KV32LIST.DB to the folder path.
QString fileListFolder(int records)
{
    const QString folder = scratchPath(QStringLiteral("list_%1").arg(records));
    const QString linked = folder + QStringLiteral("/KV32LIST.DB");
    if (!QFileInfo::exists(linked)) {
        QDir().mkpath(folder);
        ::link(QFile::encodeName(fileList(records)).constData(), QFile::encodeName(linked).constData());
    }
    return folder;
}

// Order matches catalogueValues and the thirteen placeholders of the catalogue INSERT; Memo and
// Grafik stay unset.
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

// Ten entries share one medium: i = 12345 gives DatentraegerNr 1234 and "CD-ROM 1234". The name
// contains i, so every name is distinct, as the unique Name index requires.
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
    // A cache of its own, separate from builtFileLists.
    static std::map<int, QString> built;
    if (auto it = built.find(records); it != built.end())
        return it->second;
    const QString path = scratchPath(QStringLiteral("KATALOG_%1.db").arg(records));
    {
        kv::Table table;
        table.setTableName(path);
        table.setFieldDefs({kv::FieldDef::text(QStringLiteral("Name"), 255),
                            kv::FieldDef::smallInt(QStringLiteral("DatentraegerNr")),
                            kv::FieldDef::smallInt(QStringLiteral("Datentraeger_Anzahl")),
                            kv::FieldDef::smallInt(QStringLiteral("von")),
                            kv::FieldDef::text(QStringLiteral("Datentraeger"), 255),
                            kv::FieldDef::text(QStringLiteral("Laufwerk"), 1),
                            kv::FieldDef::text(QStringLiteral("Label"), 11),
                            kv::FieldDef::text(QStringLiteral("Serien_Nr"), 8),
                            kv::FieldDef::text(QStringLiteral("Gesamte_Groesse"), 255),
                            kv::FieldDef::text(QStringLiteral("Freier_Speicher"), 255),
                            kv::FieldDef::text(QStringLiteral("Status"), 255),
                            kv::FieldDef::text(QStringLiteral("Datum_Uhrzeit"), 255),
                            kv::FieldDef::text(QStringLiteral("Kategorie"), 255),
                            kv::FieldDef::memo(QStringLiteral("Memo")),
                            kv::FieldDef::binary(QStringLiteral("Grafik"))});
        table.createTable();
    }
    // Filled in bulk through SQLite (quicker than a million posts), then indexed as the catalogue is.
    sqlite3 *db = openPlain(path);
    // Synchronous writes are off only for the bulk fill and restored to FULL after the commit.
    execPlain(db, "PRAGMA synchronous=OFF; BEGIN");
    sqlite3_stmt *insert =
        preparePlain(db, QStringLiteral("INSERT INTO records (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                             .arg(thirteenFields.join(u',')));
    for (int i = 0; i < records; ++i) {
        bindValues(insert, catalogueValues(i));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execPlain(db, "COMMIT; PRAGMA synchronous=FULL");
    sqlite3_close(db);
    kv::Table table;
    table.setTableName(path);
    table.setExclusive(true);
    // Indexes are added after all rows are in, so the inserts maintain none of them.
    table.addIndex(QString(), QStringLiteral("Name"), true);
    table.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
    table.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
    built[records] = path;
    return path;
}

// Registers the engine's collation so its sort expressions work on this connection; the busy
// timeout waits up to 5000 ms on locks held by other connections.
sqlite3 *openPlain(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    kv::SortCollation::registerOn(db);
    // Writes as the engine's connections do: without the triggers that serve other programs.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Failures are printed to stderr with the SQL and not passed back, so callers carry on.
void execPlain(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "SQLite: %s (%s)\n", sqlite3_errmsg(db), sql);
}

// On failure the error is printed and the returned statement stays null.
sqlite3_stmt *preparePlain(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "SQLite: %s (%s)\n", sqlite3_errmsg(db), qPrintable(sql));
    return statement;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed when this
// returns.
void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Parameters are 1-based; strings bind as text and every other type as int64, so qint64 catalogue
// values become integers.
void bindValues(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int f = 0; f < values.size(); ++f) {
        if (values[f].typeId() == QMetaType::QString)
            bindText(statement, f + 1, values[f].toString());
        else
            sqlite3_bind_int64(statement, f + 1, values[f].toLongLong());
    }
}

// Decoding every column makes the benchmark pay for building each value; DoNotOptimize keeps the
// work from being discarded. The default branch covers NULL and float columns as well as blobs.
void readRow(sqlite3_stmt *statement)
{
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_TEXT:
            benchmark::DoNotOptimize(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                  sqlite3_column_bytes(statement, i)));
            break;
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, i));
            break;
        default:
            benchmark::DoNotOptimize(sqlite3_column_blob(statement, i));
        }
    }
}

// For fields Verzeichnis and Groesse, with Verzeichnis as text, gives:
// ifnull("kv_sort_Verzeichnis","Verzeichnis") COLLATE NOCASE, "Verzeichnis", "Groesse", rowid. The
// trailing rowid breaks remaining ties.
QString orderClause(const QStringList &fields, const QStringList &textFields)
{
    QStringList parts;
    for (const QString &field : fields)
        parts.append(textFields.contains(field) ? sortKey(field) + QStringLiteral(", \"%1\"").arg(field)
                                                : u'"' + field + u'"');
    parts.append(QStringLiteral("rowid"));
    return parts.join(QStringLiteral(", "));
}

QString sortKey(const QString &field)
{
    // Uses the kv_sort_ column when it holds a value and the field itself when it is null.
    return QStringLiteral("ifnull(\"kv_sort_%1\",\"%1\") COLLATE NOCASE").arg(field);
}

QString sameText(const QString &field, int n)
{
    // sameText("Label", 5) gives ifnull("kv_sort_Label","Label") COLLATE NOCASE = ?5 AND "Label" =
    // ?5, reusing the numbered parameter.
    return QStringLiteral("%1 = ?%2 AND \"%3\" = ?%2").arg(sortKey(field)).arg(n).arg(field);
}

void copyFile(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    QFile::copy(from, to);
}

// Flushes the database and its WAL, then drops their pages from the page cache so the next read
// comes from disk; absent files are skipped.
void evictFromCache(const QString &path)
{
    for (const QString &name : {path, path + QStringLiteral("-wal")}) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// --- children ---------------------------------------------------------------------------------------

namespace {

// VmHWM is given in kB, so "VmHWM: 204800 kB" yields 200; returns 0 when the file cannot be read
// or the line is absent.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The file search's large result: half the files of a million, in name order.
const QString largeResultSql =
    QStringLiteral("SELECT * FROM kv32list WHERE Groesse < 2500000 ORDER BY Dateiname");

// The result shown in a grid: the first screen (50 rows of every column), then the last screen.
ChildFigures engineQueryGrid(const QString &path)
{
    ChildFigures figures;
    kv::Query query;
    kv::DataSource source(&query);
    kv::DataSetModel model;
    // Reads 50 rows from first, or fewer at the end of the model, asking every column of each.
    const auto showRows = [&](int first) {
        for (int row = first; row < first + 50 && row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    };
    // The first figure covers opening the query, attaching the model and reading the first screen.
    figures.seconds = secondsOf([&] {
        query.setDatabaseName(path);
        query.setSql(largeResultSql);
        query.open();
        model.setDataSource(&source);
        showRows(0);
    });
    figures.lastSeconds = secondsOf([&] {
        query.last();
        // std::max keeps the start at row 0 when the result has fewer than 50 rows.
        showRows(std::max(0, model.rowCount() - 50));
    });
    return figures;
}

ChildFigures plainQueryGrid(const QString &path)
{
    ChildFigures figures;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    figures.seconds = secondsOf([&] {
        // The path is a folder from fileListFolder; the table name in the shared SQL is swapped
        // for the plain table.
        db = openPlain(path + QStringLiteral("/KV32LIST.DB"), SQLITE_OPEN_READONLY);
        statement = preparePlain(
            db, QString(largeResultSql).replace(QStringLiteral("kv32list"), QStringLiteral("records")));
        for (int row = 0; row < 50 && sqlite3_step(statement) == SQLITE_ROW; ++row)
            readRow(statement);
    });
    // The last screen: every row stepped over, the last 50 read.
    figures.lastSeconds = secondsOf([&] {
        while (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    });
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return figures;
}

} // namespace

// Waits for the child without a timeout; a missing or unreadable figure comes back as 0.
ChildFigures runChild(const QString &task, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--kv32-child=") + task, path});
    child.waitForFinished(-1);
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    return {values.value(0).toDouble(), values.value(1).toDouble(), values.value(2).toDouble()};
}

bool runChildTask(int argc, char **argv)
{
    if (argc < 3 || !QByteArray(argv[1]).startsWith("--kv32-child="))
        return false;
    // Strips the 13 characters of "--kv32-child=", leaving the task name.
    const QByteArray task = QByteArray(argv[1]).mid(13);
    const QString path = QString::fromLocal8Bit(argv[2]);
    ChildFigures figures;
    // An unknown task leaves the figures at their defaults but still prints them with the peak
    // memory.
    if (task == "query-grid")
        figures = engineQueryGrid(path);
    else if (task == "plain-query-grid")
        figures = plainQueryGrid(path);
    figures.peakMb = peakResidentMb();
    // Same order and separator that runChild splits on.
    std::printf("%.6f %.6f %.1f\n", figures.seconds, figures.lastSeconds, figures.peakMb);
    return true;
}

} // namespace bench
