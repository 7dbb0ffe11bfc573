#pragma once

// What every benchmark program needs: a scratch folder of its own, the program's folders inside it, a
// cached medium to scan, and a main that runs the benchmarks offscreen.
#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// The folder a benchmark program writes into, removed when the program ends: below $KV32_BENCH_DIR,
// else below /var/tmp (on disk, unlike a /tmp in memory, so that a file dropped from the page cache is
// read from the device again), else below the system's temporary folder.
QString scratchPath(const QString &name);
// A folder in it, made when missing; with a trailing slash.
QString scratchFolder(const QString &name);
// The program's configuration, program, data and temporary folders in the scratch folder, so that no
// real settings or catalogues are touched.
void useScratchFolders();

// A tree shaped like a software medium below scratchFolder("medium"): folders of 40 files, 100 folders
// in each of the upper ones, files of 0 to 4,999 bytes (sparse). Built once per size, and read once so
// that it lies in the page cache, as a medium read a second time does.
QString mediumTree(int files);

// Runs the benchmarks named on the command line in an offscreen application; atEnd runs while the
// application is still there (windows made by the benchmarks go before it).
template <typename Application>
int runOffscreen(int argc, char **argv, const std::function<void()> &atEnd = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}

} // namespace bench
