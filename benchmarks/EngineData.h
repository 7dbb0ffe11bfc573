#pragma once

// The tables the engine benchmark works on, built once per run, and the means to put each figure beside
// plain SQLite doing the same work on the same file with the same settings.
#include "BenchmarkSupport.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace kv {
class Table;
}

namespace bench {

// --- file lists: media of 100,000 files, folders of 40, files of one folder one after the other ------
extern const QString primaryFields;
struct FileRecord {
    QString folder, name, extension;
    qint64 size;
    QString label, volId;
};
FileRecord fileRecord(int medium, int i);
// Binds the record's six values to parameters 1 to 6.
void bindFile(sqlite3_stmt *statement, const FileRecord &r);

// The scan's duplicate rule: the six values looked up; a new file appended and left pending for the next
// look-up to write. Every 25th file is met twice (the second time it is refused).
struct ScanResult {
    qint64 attempts = 0;
    qint64 added = 0;
};
ScanResult scanInto(kv::Table &table, int firstMedium, int records);
// The same attempts written straight through SQLite's C interface (same statements, order, settings and
// group size).
ScanResult plainScanInto(sqlite3 *db, int firstMedium, int records);

void createFileList(const QString &path);
void addSecondaryIndexes(const QString &path);
// A complete file list with its secondary indexes, built once per size.
QString fileList(int records);
void rememberFileList(int records, const QString &path);
bool fileListBuilt(int records);
// A folder holding the file list of that size as "KV32LIST.DB", for queries.
QString fileListFolder(int records);

// --- catalogues: the catalogue record with its primary index and two sort indexes ------------------
extern const QStringList thirteenFields;
QVariantList catalogueValues(int i);
QString catalogue(int records); // built once per size

// --- plain SQLite ----------------------------------------------------------------------------------
// A connection with the engine's collations, as any SQLite program could register them.
sqlite3 *openPlain(const QString &path, int flags = SQLITE_OPEN_READWRITE);
void execPlain(sqlite3 *db, const char *sql);
sqlite3_stmt *preparePlain(sqlite3 *db, const QString &sql);
void bindText(sqlite3_stmt *statement, int index, const QString &text);
// Binds texts as texts and anything else as a whole number, from parameter 1 on.
void bindValues(sqlite3_stmt *statement, const QVariantList &values);
// Reads every column of the current row, as the engine does into its record buffer.
void readRow(sqlite3_stmt *statement);
// The engine's order clause of an index over these fields (texts in the engine's sort order).
QString orderClause(const QStringList &fields, const QStringList &textFields);
// How the file's indexes sort a text field (through its sort column); its texts of printable ASCII are
// compared with it as they are.
QString sortKey(const QString &field);
// The text field equal to parameter n, found through the index that sorts it.
QString sameText(const QString &field, int n);

// Copies a table file (closed) byte for byte.
void copyFile(const QString &from, const QString &to);
// Drops a file's pages from the page cache, so the next read comes from the disk.
void evictFromCache(const QString &path);

// --- figures beside their reference ---------------------------------------------------------------
using bench::secondsOf;

// The engine's figure and plain SQLite's, in turn, pair by pair (BenchmarkSupport.h): sqlite_ms and
// ratio_sqlite beside the engine's figure.
class Beside : public Pairs {
public:
    explicit Beside(benchmark::State &state) : Pairs(state, "sqlite") {}
};

// --- child processes: this program started again to measure one thing from a fresh start ----------
struct ChildFigures {
    double seconds = 0;     // the time the child measured
    double lastSeconds = 0; // a second time it measured (0 when none)
    double peakMb = 0;      // the child's peak resident set at its end
};
ChildFigures runChild(const QString &task, const QString &path);
// In the child: when argv names a task, runs it, prints its figures and returns true.
bool runChildTask(int argc, char **argv);

} // namespace bench
