// The program's start with a catalogue of 100,000 records opened as the last file, to its main window
// painted, beside a bare Qt main window program (minimal_window) started the same way: both offscreen,
// each in a process of its own, one after the other. Both report the moment of their first painting and
// their peak resident memory by then (KV32_QUIT_AFTER_FIRST_PAINT) and end. Goals: at most 1.5 times the
// time and 1.3 times the memory; startToEnd gives the whole processes' times beside each other.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"

#include "cataloguer/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int Records = 100000;

// The environment of both programs: the scratch folders (a catalogue to open at start for kv32), a
// private runtime folder, no display.
QProcessEnvironment environment()
{
    static QProcessEnvironment prepared;
    if (!prepared.isEmpty())
        return prepared;
    bench::useScratchFolders();
    kv::settings::writeFileToLoad(bench::catalogueOf(Records));
    const QString runtime = bench::scratchFolder(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prepared = QProcessEnvironment::systemEnvironment();
    prepared.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    prepared.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    prepared.insert(QStringLiteral("KV32_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    return prepared;
}

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
    bench::Sample firstPaint; // from the process's start to its first painting; peak memory by then
    double wholeSeconds = -1; // from its start to its end
};

Start start(const QString &program)
{
    QByteArray output;
    const qint64 started = monotonicNs();
    Start measured;
    measured.wholeSeconds = bench::runProcess(bench::builtProgram(program), {}, environment(), &output);
    const QList<QByteArray> report = output.trimmed().split('\n').constLast().split(' ');
    if (measured.wholeSeconds < 0 || report.size() != 2)
        return {{-1}, -1};
    measured.firstPaint = {double(report[0].toLongLong() - started) / 1e9, report[1].toDouble() / 1024};
    return measured;
}

bool failed(const Start &a, const Start &b)
{
    return a.wholeSeconds < 0 || b.wholeSeconds < 0 || a.firstPaint.seconds < 0 || b.firstPaint.seconds < 0;
}

void startToFirstPaint(benchmark::State &state)
{
    start(QStringLiteral("kv32"));
    start(QStringLiteral("minimal_window"));
    bench::Pairs pairs(state, "minimal_window");
    for (auto _ : state) {
        const bool plainFirst = pairs.referenceFirst();
        const Start plain = plainFirst ? start(QStringLiteral("minimal_window")) : Start{};
        const Start ours = start(QStringLiteral("kv32"));
        const Start reference = plainFirst ? plain : start(QStringLiteral("minimal_window"));
        if (failed(ours, reference)) {
            state.SkipWithError("a program did not start or did not report its first painting");
            break;
        }
        pairs.add(ours.firstPaint, reference.firstPaint);
    }
}

void startToEnd(benchmark::State &state)
{
    bench::Pairs pairs(state, "minimal_window");
    for (auto _ : state) {
        pairs.run([] { return start(QStringLiteral("kv32")).wholeSeconds; },
                  [] { return start(QStringLiteral("minimal_window")).wholeSeconds; });
    }
}

} // namespace

BENCHMARK(startToFirstPaint)->Apply(bench::paired);
BENCHMARK(startToEnd)->Apply(bench::paired);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QCoreApplication>(argc, argv);
}
