/*
 * Gives each benchmark program one temporary scratch folder, made on first use and shared by every
 * helper here, plus tools built on it: settings folders, a cached file tree and the running of
 * child programs. Pairs collects one measured and one reference Sample per iteration and hands the
 * measured seconds to Google Benchmark as the iteration time. When a Pairs is destroyed it turns
 * its pairs into median, minimum and maximum counters, so this must happen while its
 * benchmark::State is still alive.
 */
#include "BenchmarkSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <unistd.h>

namespace bench {

namespace {

QTemporaryDir &scratch()
{
    // Made once, on the first call. QTemporaryDir replaces the trailing XXXXXX with a unique
    // suffix and removes the folder with its contents when the static is destroyed at exit.
    static QTemporaryDir folder([] {
        const QString chosen = qEnvironmentVariable("KV32_BENCH_DIR");
        const QString base = !chosen.isEmpty()                                    ? chosen
                             : QFileInfo(QStringLiteral("/var/tmp")).isWritable() ? QStringLiteral("/var/tmp")
                                                                                  : QDir::tempPath();
        return base + QStringLiteral("/kv32-bench-XXXXXX");
    }());
    return folder;
}

// Reads every file of a tree once.
void readTree(const QByteArray &folder)
{
    QDir dir(QFile::decodeName(folder));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.isDir())
            readTree(QFile::encodeName(entry.filePath()));
    }
}

} // namespace

QString scratchPath(const QString &name)
{
    return scratch().filePath(name);
}

QString scratchFolder(const QString &name)
{
    const QString folder = scratchPath(name) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

void useScratchFolders()
{
    for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"})
        qputenv(name, QFile::encodeName(scratchFolder(QLatin1String(name))));
}

QString mediumTree(int files)
{
    // Keyed by file count, so a second call with the same count returns the tree already built
    // without touching the disk.
    static std::map<int, QString> built;
    if (auto known = built.find(files); known != built.end())
        return known->second;
    const QString root = scratchFolder(QStringLiteral("medium/baum_%1").arg(files));
    for (int i = 0; i < files; ++i) {
        // Every 40 consecutive files share one folder: i = 4123 gives folder 103, so
        // Paket1/Teil3/Datei3.dat, holding 4123 % 5000 = 4123 bytes.
        const int folder = i / 40;
        const QByteArray path =
            QFile::encodeName(root) +
            QStringLiteral("Paket%1/Teil%2/").arg(folder / 100).arg(folder % 100).toUtf8();
        // Only the first file of a folder creates it, which relies on i rising.
        if (i % 40 == 0)
            QDir().mkpath(QFile::decodeName(path));
        const QByteArray file = path + QStringLiteral("Datei%1.dat").arg(i % 40).toUtf8();
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // ftruncate gives the size without writing any data. A file that cannot be opened is
            // skipped without a message.
            if (::ftruncate(fd, off_t(i % 5000)) != 0)
                std::cerr << "cannot size " << file.constData() << '\n';
            ::close(fd);
        }
    }
    readTree(QFile::encodeName(root));
    built[files] = root;
    return root;
}

void paired(benchmark::internal::Benchmark *benchmark)
{
    // With manual time, the reported time per iteration is whatever SetIterationTime receives,
    // which Pairs::add sets to the measured work's seconds.
    benchmark->Iterations(Repetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    // Sorts the copy taken by value. For an even count the median is the mean of the two middle
    // values: {3, 1, 4, 2} gives 2.5, min 1, max 4.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

Pairs::Pairs(benchmark::State &state, std::string reference)
    : m_state(state), m_reference(std::move(reference))
{
}

void Pairs::add(const Sample &measured, const Sample &reference)
{
    // Both vectors grow together, so index i always holds one pair. referenceFirst() reads the
    // size of m_measured, so each add flips the order of the next pair.
    m_measured.push_back(measured);
    m_plain.push_back(reference);
    m_state.SetIterationTime(measured.seconds);
}

Pairs::~Pairs()
{
    if (m_measured.empty())
        return;
    const auto report = [this](const std::string &name, const std::vector<double> &values, double scale) {
        const Spread spread = spreadOf(values);
        m_state.counters[name] = spread.median * scale;
        m_state.counters[name + "_min"] = spread.min * scale;
        m_state.counters[name + "_max"] = spread.max * scale;
    };
    std::vector<double> ours, plain, ratios, oursMb, plainMb, memRatios;
    for (size_t i = 0; i < m_measured.size(); ++i) {
        ours.push_back(m_measured[i].seconds);
        plain.push_back(m_plain[i].seconds);
        // A reference time of zero gives a ratio of 0, which still takes part in the median.
        ratios.push_back(m_plain[i].seconds > 0 ? m_measured[i].seconds / m_plain[i].seconds : 0);
        // Memory figures count only for pairs where both sides measured a peak above zero.
        if (m_measured[i].peakMb > 0 && m_plain[i].peakMb > 0) {
            oursMb.push_back(m_measured[i].peakMb);
            plainMb.push_back(m_plain[i].peakMb);
            memRatios.push_back(m_measured[i].peakMb / m_plain[i].peakMb);
        }
    }
    report("ms", ours, 1000);
    m_state.counters[m_reference + "_ms"] = spreadOf(plain).median * 1000;
    report("ratio_" + m_reference, ratios, 1);
    if (!memRatios.empty()) {
        m_state.counters["MB"] = spreadOf(oursMb).median;
        m_state.counters[m_reference + "_MB"] = spreadOf(plainMb).median;
        report("mem_ratio_" + m_reference, memRatios, 1);
    }
}

double runProcess(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Without a wanted output, standard output goes to the null device so nothing is kept.
    if (output == nullptr)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // Waits at most 600,000 ms; a timeout, a crash or a nonzero exit code all give -1.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    // The clock started before start(), so the time includes the program's startup.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return seconds;
}

QString builtProgram(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

} // namespace bench
