// "kv32 DIR <tree> CLOSE" as a script runs it: the built kv32 beside this program, without a display,
// over a cached tree of 200,000 files, in fresh folders each time (no file list yet, default settings).
// The figure is that run minus the same run over an empty folder (the program's start and end), beside
// `find <tree> -printf '%s\n'` over the same tree in the same iteration (goal: at most 3 times). The
// tree is built once in the scratch folder (BenchmarkSupport.h) and read before timing, so it is
// in the page cache as a folder catalogued a second time is. Beside both, the floor of the work: the same
// walk in plain C (readdir, fstatat) appending to a plain SQLite table with the file list's unique index
// and sort order, in groups of the same size and with the same file settings as the engine's batches.
#include "BenchmarkSupport.h"

#include "engine/SortCollation.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString emptyFolder()
{
    return bench::scratchFolder(QStringLiteral("medium/leer"));
}

// Runs a program to its end with its output thrown away; its wall time in seconds.
double timed(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

// Fresh configuration, program and data folders with drive E: pinned to the folder holding both trees.
QProcessEnvironment freshFolders(const QString &name)
{
    const QString base = bench::scratchPath(name) + QLatin1Char('/');
    QDir(base).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"config", "program", "data", "temp", "runtime"})
        QDir().mkpath(base + QLatin1String(folder));
    QFile::setPermissions(base + QStringLiteral("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("KV32_CONFIG_DIR"), base + QStringLiteral("config"));
    environment.insert(QStringLiteral("KV32_PROGRAM_DIR"), base + QStringLiteral("program"));
    environment.insert(QStringLiteral("KV32_DATA_DIR"), base + QStringLiteral("data"));
    environment.insert(QStringLiteral("KV32_TEMP_DIR"), base + QStringLiteral("temp"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QFile conf(base + QStringLiteral("config/drives.conf"));
    if (conf.open(QIODevice::WriteOnly))
        conf.write(("mounttable=no\n[E:]\nfolder=" + bench::scratchPath(QStringLiteral("medium")) +
                    "\nlabel=BENCH\nserial=0000BEEF\n")
                       .toUtf8());
    return environment;
}

int listedFiles(const QProcessEnvironment &environment)
{
    kv::Table table;
    table.setTableName(environment.value(QStringLiteral("KV32_DATA_DIR")) + QStringLiteral("/KV32LIST.DB"));
    table.open();
    return table.recordCountFast();
}

// A first scan's writes straight through SQLite's C interface: no look-up (a new medium), one insert per
// file into the file list's table and unique index.
class PlainFileList {
public:
    explicit PlainFileList(const QString &path)
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        kv::SortCollation::registerOn(m_db);
        sqlite3_exec(m_db,
                     "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "PRAGMA cache_size=-8192; PRAGMA wal_autocheckpoint=2048;"
                     "CREATE TABLE records (Verzeichnis VARCHAR(255), Dateiname VARCHAR(255),"
                     " Erweiterung VARCHAR(5), Groesse INTEGER, Label VARCHAR(11), VolID VARCHAR(8));"
                     "CREATE UNIQUE INDEX kv_primary ON records (Verzeichnis COLLATE KVSORT,"
                     " Dateiname COLLATE KVSORT, Erweiterung COLLATE KVSORT, Groesse, Label COLLATE KVSORT,"
                     " VolID COLLATE KVSORT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO records VALUES (?,?,?,?,'BENCH','0000BEEF')", -1, &m_insert,
                           nullptr);
    }
    ~PlainFileList()
    {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    void walk(const QByteArray &host, const QByteArray &text)
    {
        DIR *dir = ::opendir(host.constData());
        if (!dir)
            return;
        while (const dirent *item = ::readdir(dir)) {
            const QByteArray name(item->d_name);
            if (name == "." || name == "..")
                continue;
            struct stat info = {};
            if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                walk(host + name + '/', text + name + '\\');
                continue;
            }
            const qsizetype dot = name.lastIndexOf('.');
            const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot + 1).left(5);
            sqlite3_bind_text(m_insert, 1, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 3, extension.constData(), int(extension.size()), SQLITE_STATIC);
            sqlite3_bind_int64(m_insert, 4, info.st_size);
            sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
            if (++m_pending == 10000) {
                m_pending = 0;
                sqlite3_exec(m_db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
            }
        }
        ::closedir(dir);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    int m_pending = 0;
};

double plainFloor(const QString &root)
{
    QElapsedTimer clock;
    clock.start();
    {
        PlainFileList list(bench::scratchPath(QStringLiteral("PLAIN.DB")));
        list.walk(QFile::encodeName(root), "E:\\" + QFile::encodeName(QDir(root).dirName()) + "\\");
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void dirCloseOverACachedTree(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString root = bench::mediumTree(files);
    const QString empty = emptyFolder();
    const QString kv32 = QCoreApplication::applicationDirPath() + QStringLiteral("/kv32");
    const QStringList find{root, QStringLiteral("-printf"), QStringLiteral("%s\n")};
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    timed(QStringLiteral("find"), find, plain);
    double findSeconds = 0;
    double emptySeconds = 0;
    double treeSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const double emptyRun = timed(kv32, {QStringLiteral("DIR"), empty, QStringLiteral("CLOSE")},
                                      freshFolders(QStringLiteral("leer")));
        const QProcessEnvironment folders = freshFolders(QStringLiteral("baum"));
        const double treeRun = timed(kv32, {QStringLiteral("DIR"), root, QStringLiteral("CLOSE")}, folders);
        const double findRun = timed(QStringLiteral("find"), find, plain);
        floorSeconds += plainFloor(root);
        if (emptyRun < 0 || treeRun < 0 || findRun < 0 || listedFiles(folders) != files) {
            state.SkipWithError("a run failed or did not list every file");
            break;
        }
        state.SetIterationTime(treeRun - emptyRun);
        emptySeconds += emptyRun;
        treeSeconds += treeRun;
        findSeconds += findRun;
    }
    const double n = double(state.iterations());
    state.counters["kv32_tree_s"] = treeSeconds / n;
    state.counters["kv32_empty_s"] = emptySeconds / n;
    state.counters["find_s"] = findSeconds / n;
    state.counters["sqlite_floor_s"] = floorSeconds / n;
    state.counters["scan_per_find"] = (treeSeconds - emptySeconds) / findSeconds;
    state.counters["floor_per_find"] = floorSeconds / findSeconds;
    state.counters["scan_per_floor"] = (treeSeconds - emptySeconds) / floorSeconds;
    state.SetItemsProcessed(state.iterations() * files);
}

} // namespace

BENCHMARK(dirCloseOverACachedTree)
    ->Arg(200000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char **argv)
{
    return bench::runOffscreen<QCoreApplication>(argc, argv);
}
