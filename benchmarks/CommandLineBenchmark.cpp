// "kv32 DIR <tree> CLOSE" as a script runs it: the built kv32 beside this program, without a display,
// over a cached tree of 200,000 files, in fresh folders each time (no file list yet, default settings).
// The figure is that run minus the same run over an empty folder (the program's start and end), beside
// `find <tree> -printf '%s\n'` over the same tree in the same iteration (goal: at most 3 times). The
// tree is built once below $KV32_BENCH_DIR (else the temporary folder) and read before timing, so it is
// in the page cache as a folder catalogued a second time is.
#include "engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir folder(qEnvironmentVariable("KV32_BENCH_DIR", QDir::tempPath()) +
                                QStringLiteral("/kv32-commandline-benchmark-XXXXXX"));
    return folder;
}

// A tree shaped like a software medium: folders of 40 files, 100 folders in each of the upper ones,
// sizes from 0 to 5,000 bytes (sparse).
QString tree(int files)
{
    const QString root = scratch().filePath(QStringLiteral("medium/baum")) + QLatin1Char('/');
    if (QDir(root).exists())
        return root;
    for (int i = 0; i < files; ++i) {
        const int folder = i / 40;
        const QByteArray path =
            QFile::encodeName(root) +
            QStringLiteral("Paket%1/Teil%2/").arg(folder / 100).arg(folder % 100).toUtf8();
        if (i % 40 == 0)
            QDir().mkpath(QFile::decodeName(path));
        const QByteArray file = path + QStringLiteral("Datei%1.dat").arg(i % 40).toUtf8();
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::ftruncate(fd, off_t(i % 5000)) != 0)
                std::cerr << "cannot size " << file.constData() << '\n';
            ::close(fd);
        }
    }
    return root;
}

QString emptyFolder()
{
    const QString folder = scratch().filePath(QStringLiteral("medium/leer")) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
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
    const QString base = scratch().filePath(name) + QLatin1Char('/');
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
        conf.write(("mounttable=no\n[E:]\nfolder=" + scratch().filePath(QStringLiteral("medium")) +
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
    const QString root = tree(files);
    const QString empty = emptyFolder();
    const QString kv32 = QCoreApplication::applicationDirPath() + QStringLiteral("/kv32");
    const QStringList find{root, QStringLiteral("-printf"), QStringLiteral("%s\n")};
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    timed(QStringLiteral("find"), find, plain);
    double findSeconds = 0;
    double emptySeconds = 0;
    double treeSeconds = 0;
    for (auto _ : state) {
        const double emptyRun = timed(kv32, {QStringLiteral("DIR"), empty, QStringLiteral("CLOSE")},
                                      freshFolders(QStringLiteral("leer")));
        const QProcessEnvironment folders = freshFolders(QStringLiteral("baum"));
        const double treeRun = timed(kv32, {QStringLiteral("DIR"), root, QStringLiteral("CLOSE")}, folders);
        const double findRun = timed(QStringLiteral("find"), find, plain);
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
    state.counters["scan_per_find"] = (treeSeconds - emptySeconds) / findSeconds;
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
