// "kv32 DIR <tree> CLOSE" as a script runs it: the built kv32 beside this program, without a display,
// over a cached tree of 200,000 files, in fresh folders each time (no file list yet, default settings),
// timed as a whole process. In turn with it, each as a whole process too, the plain references doing the
// same walk: plain_scan (a small C program: readdir, fstatat, and an insert of name, folder, size and date
// into one SQLite table with one index in one transaction; goal: at most 1.25 times) and
// `find <tree> -printf '%s\n'` (the walk alone; goal: at most 3 times). The tree is built once in the
// scratch folder (BenchmarkSupport.h) and read before timing, so it is in the page cache as a folder
// catalogued a second time is.
#include "BenchmarkSupport.h"

#include "engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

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

void dirCloseOverACachedTree(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString root = bench::mediumTree(files);
    const QString kv32 = bench::builtProgram(QStringLiteral("kv32"));
    const QString plainScan = bench::builtProgram(QStringLiteral("plain_scan"));
    const QString plainDb = bench::scratchPath(QStringLiteral("plain_scan.db"));
    const QStringList find{root, QStringLiteral("-printf"), QStringLiteral("%s\n")};
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    const auto scan = [&] {
        const QProcessEnvironment folders = freshFolders(QStringLiteral("baum"));
        const double seconds =
            bench::runProcess(kv32, {QStringLiteral("DIR"), root, QStringLiteral("CLOSE")}, folders);
        return listedFiles(folders) == files ? seconds : -1;
    };
    const auto plainRun = [&] {
        QByteArray output;
        const double seconds = bench::runProcess(plainScan, {root, plainDb}, plain, &output);
        return output.trimmed() == QByteArray::number(files) ? seconds : -1;
    };
    const auto findRun = [&] { return bench::runProcess(QStringLiteral("find"), find, plain); };
    scan();
    plainRun();
    findRun();
    bench::Pairs toPlain(state, "plain_scan");
    bench::Pairs toFind(state, "find");
    for (auto _ : state) {
        const bool referencesFirst = toPlain.referenceFirst();
        double plainSeconds = referencesFirst ? plainRun() : 0;
        double findSeconds = referencesFirst ? findRun() : 0;
        const double scanSeconds = scan();
        if (!referencesFirst) {
            plainSeconds = plainRun();
            findSeconds = findRun();
        }
        if (scanSeconds < 0 || plainSeconds < 0 || findSeconds < 0) {
            state.SkipWithError("a run failed or did not list every file");
            break;
        }
        toPlain.add(scanSeconds, plainSeconds);
        toFind.add(scanSeconds, findSeconds);
    }
    state.SetItemsProcessed(state.iterations() * files);
}

} // namespace

BENCHMARK(dirCloseOverACachedTree)->Arg(200000)->Apply(bench::paired);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QCoreApplication>(argc, argv);
}
