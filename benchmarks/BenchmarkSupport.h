#pragma once

// What every benchmark program needs: a scratch folder of its own, the program's folders inside it, a
// cached medium to scan, and a main that runs the benchmarks offscreen.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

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

// --- figures beside a plain reference ------------------------------------------------------------
// Every figure is a ratio to a plain reference doing the same work on the same data, run in turn with the
// measured work (in the same process, or as processes started one after the other), so that a change in
// the machine's speed during the run hits both alike; reported as the median and range over at least
// Repetitions pairs.
constexpr int Repetitions = 5;

// Registers a paired benchmark: Repetitions iterations, each timed by the measured work alone.
void paired(benchmark::internal::Benchmark *benchmark);

// One run of a piece of work: its wall time and, where it was measured, its peak resident memory.
struct Sample {
    Sample(double seconds_ = 0, double peakMb_ = 0) : seconds(seconds_), peakMb(peakMb_) {}
    double seconds;
    double peakMb;
};

template <typename Fn> double secondsOf(Fn &&fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median, smallest and largest value of a figure over the repetitions.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};
Spread spreadOf(std::vector<double> values);

// The pairs of one benchmark, reported as counters when it goes: "ms" (median of the measured work,
// with ms_min and ms_max), "<reference>_ms", "ratio_<reference>" (median of the pair-by-pair ratios,
// with _min and _max) and, where memory was measured, "MB", "<reference>_MB" and
// "mem_ratio_<reference>". A benchmark with two references keeps one Pairs for each.
class Pairs {
public:
    explicit Pairs(benchmark::State &state, std::string reference = "reference");
    ~Pairs();
    Pairs(const Pairs &) = delete;
    Pairs &operator=(const Pairs &) = delete;

    // One repetition: the measured work and the reference in turn, the reference first in every other
    // one; each returns a Sample (or its seconds) or nothing (then it is timed here). The measured time
    // is the iteration's.
    template <typename Measured, typename Reference> void run(Measured &&measured, Reference &&reference)
    {
        if (referenceFirst()) {
            const Sample plain = sampleOf(reference);
            add(sampleOf(measured), plain);
        } else {
            const Sample ours = sampleOf(measured);
            add(ours, sampleOf(reference));
        }
    }
    // A pair that the caller ran itself (alternating by referenceFirst()).
    void add(const Sample &measured, const Sample &reference);
    // Whether the next pair runs its reference first.
    bool referenceFirst() const { return m_measured.size() % 2 == 0; }

    template <typename Work> static Sample sampleOf(Work &&work)
    {
        if constexpr (std::is_void_v<decltype(work())>)
            return secondsOf(work);
        else
            return Sample(work());
    }

private:
    benchmark::State &m_state;
    std::string m_reference;
    std::vector<Sample> m_measured;
    std::vector<Sample> m_plain;
};

// --- processes --------------------------------------------------------------------------------------
// Runs a program to its end with the environment given (its standard output kept in output when asked,
// its error output thrown away); the wall time from its start to its end, or a negative time when it
// could not be started, was killed or ended with a code other than 0.
double runProcess(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, QByteArray *output = nullptr);
// A program beside this one in the build's bin folder.
QString builtProgram(const QString &name);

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
