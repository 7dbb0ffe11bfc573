// Speed and memory of scanning a medium, as the user feels them, each beside a plain reference run in
// turn with it (BenchmarkSupport.h):
// - a scan of a cached tree of 200,000 files into an empty file list, beside `find <tree> -printf
//   '%s\n'` over the same tree (goal: at most 3 times as long) and beside the same walk writing straight
//   through SQLite's C interface (the settings the engine gives a batch, the same primary index, one
//   insert per file as a first scan needs, groups of 1000): the floor the table engine works above;
// - a rescan of the unchanged tree, beside a first scan of it just before (goal: no longer);
// - the peak memory of a scan of 1,000,000 files beside that of 100,000, each in a process of its own
//   (goal: within 20 MB of it, growth_MB), with the peak memory of `find` over the same trees;
// - the longest time the main thread is kept from its events while a background scan from the scan
//   window adds 200,000 records, beside the same measure with no scan (goal: below 50 ms).
// The scans run the background scan's own steps (NewBaum3): the walk, the duplicate rule, the check
// file, the final write. The trees are built once per run in the scratch folder (BenchmarkSupport.h) and
// read once before timing, so that they are in the page cache as a medium read twice is.
#include "BenchmarkSupport.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/DriveScan.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDriveComboBox.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/DriveWalk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <iostream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The time and the peak memory of a child process run to its end.
struct Measured {
    double seconds = 0;
    double peakMb = 0;
    QByteArray output;
};

Measured runMeasured(const QStringList &arguments)
{
    QList<QByteArray> encoded;
    for (const QString &argument : arguments)
        encoded.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Measured measured;
    // The peak is read from the child's own memory map while it runs (the kernel's figure after the end
    // would start from this process's peak, which the child's map took over before its exec).
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    char buffer[65536];
    int status_ = 0;
    for (;;) {
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            measured.output.append(buffer, got);
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    measured.peakMb = std::max(measured.peakMb,
                                               line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0);
        }
        if (spawned != 0 || ::waitpid(pid, &status_, WNOHANG) == pid)
            break;
        ::usleep(2000);
    }
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        measured.output.append(buffer, got);
    ::close(pipeFds[0]);
    measured.seconds = double(clock.nsecsElapsed()) / 1e9;
    return measured;
}

Measured findOver(const QString &root)
{
    return runMeasured({QStringLiteral("find"), root, QStringLiteral("-printf"), QStringLiteral("%s\n")});
}

// Shows nothing and answers every question with yes: a user who lets the scan run.
class SilentView : public kv::ScanView {
public:
    void status(const QString &) override {}
    void counts(int, int) override {}
    void windowState(WindowState) override {}
    void closeScanWindow() override {}
    void hideWindowsForIndexing() override {}
    void showWindowsAfterIndexing() override {}
    void hideFileSearch(bool) override {}
    void showFileSearchItem() override {}
    void showSearchMenus() override {}
    kv::MessageBoxButton box(kv::MessageBoxKind kind, const QString &) override
    {
        return kind == kv::MessageBoxKind::Question ? kv::MessageBoxButton::Yes : kv::MessageBoxButton::Ok;
    }
    void showSettingsDialog() override {}
    void progressStart(int) override {}
    void progressStep() override {}
    void progressEnd() override {}
    void addDescription(const QString &, const QString &) override {}
    void letMessagesRun() override {}
};

// Answers every box of the program without showing it.
class AnsweringDialogs : public kv::DialogService {
protected:
    kv::MessageBoxButton box(kv::MessageBoxKind kind, const QString &, const QString &) override
    {
        return kind == kv::MessageBoxKind::Question ? kv::MessageBoxButton::Yes : kv::MessageBoxButton::Ok;
    }
    kv::FileDialogResult fileDialog(const kv::FileDialogRequest &) override { return {}; }
    std::optional<QString> folderDialog(const kv::FolderDialogRequest &) override { return std::nullopt; }
};

// Pins drive E: to the tree, so the scans find it as a medium.
void pinDrive(const QString &root)
{
    QFile conf(qEnvironmentVariable("KV32_CONFIG_DIR") + QStringLiteral("/drives.conf"));
    conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
    conf.write(("mounttable=no\n[E:]\nfolder=" + root + "\nlabel=BENCH\nserial=0000BEEF\n").toUtf8());
}

void useFolders()
{
    bench::useScratchFolders();
    ProgramDir = qEnvironmentVariable("KV32_PROGRAM_DIR");
    CreateLogFile = false;
    Hidden = true;
}

// A fresh start: no file list, no scanned medium.
void forgetScans(const QString &dataDir)
{
    if (kv::Table::tableFileExists(dataDir + QStringLiteral("KV32LIST.DB")))
        kv::Table::deleteTableFile(dataDir + QStringLiteral("KV32LIST.DB"));
    QFile::remove(ProgramDir + QStringLiteral("kv32list.chk"));
}

// The state of the benchmark's scans, as the main window's would be.
kv::CatalogueState &scanState()
{
    static kv::CatalogueState state;
    return state;
}

int backgroundScan(const QString &root, const QString &dataDir)
{
    pinDrive(root);
    DatenbankPfad = dataDir;
    SilentView view;
    kv::Table fileList;
    std::optional<kv::FileListGuard::Lease> lease = kv::FileListGuard::take(kv::FileListGuard::User::Scan);
    kv::DriveScan('E', view, scanState(), fileList, std::move(*lease)).NewBaum3();
    return scanState().NewFileCount();
}

// One background scan of the tree, timed; from a fresh start (no file list, no medium known) or as the
// last scan left it.
enum class Start { Fresh, AsLeft };
double timedScan(const QString &root, const QString &data, Start start)
{
    if (start == Start::Fresh)
        forgetScans(data);
    scanState().setNewFileCount(0);
    return bench::secondsOf([&] { backgroundScan(root, data); });
}

// A first scan's writes straight through SQLite's C interface, with the settings the engine gives a
// batch: for every file of the walk one insert into the table and its unique primary index (a medium the
// file list does not know yet needs no look-up), committed in groups of 1000 as a scan commits them.
class PlainSqliteList {
public:
    explicit PlainSqliteList(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        kv::SortCollation::registerOn(m_db);
        sqlite3_exec(m_db,
                     "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "PRAGMA cache_size=-8192; PRAGMA wal_autocheckpoint=2048;"
                     "CREATE TABLE IF NOT EXISTS records (Verzeichnis VARCHAR(255), Dateiname VARCHAR(255),"
                     " Erweiterung VARCHAR(5), Groesse INTEGER, Label VARCHAR(11), VolID VARCHAR(8));"
                     "CREATE UNIQUE INDEX IF NOT EXISTS kv_primary ON records (Verzeichnis COLLATE KVSORT,"
                     " Dateiname COLLATE KVSORT, Erweiterung COLLATE KVSORT, Groesse, Label COLLATE KVSORT,"
                     " VolID COLLATE KVSORT)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO records VALUES (?,?,?,?,?,?)", -1, &m_insert, nullptr);
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    }
    ~PlainSqliteList()
    {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    void add(const QByteArray &folder, const QByteArray &name, const QByteArray &extension, qint64 size)
    {
        sqlite3_bind_text(m_insert, 1, folder.constData(), int(folder.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        if (extension.isEmpty())
            sqlite3_bind_null(m_insert, 3);
        else
            sqlite3_bind_text(m_insert, 3, extension.constData(), int(extension.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_insert, 4, size);
        sqlite3_bind_text(m_insert, 5, "BENCH", 5, SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 6, "0000BEEF", 8, SQLITE_STATIC);
        sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        if (++m_pending == 1000) {
            m_pending = 0;
            sqlite3_exec(m_db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
        }
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    int m_pending = 0;
};

void walkInto(const kv::DriveWalk &drive, PlainSqliteList &list, const QByteArray &host,
              const QByteArray &text)
{
    for (const kv::FolderEntry &entry : drive.listNative(host)) {
        if (entry.isFolder()) {
            walkInto(drive, list, host + entry.nativeName + '/', text + entry.nativeName + '\\');
        } else {
            const qsizetype dot = entry.nativeName.lastIndexOf('.');
            list.add(text, entry.nativeName, dot < 0 ? QByteArray() : entry.nativeName.mid(dot + 1).left(5),
                     entry.size);
        }
    }
}

double plainSqliteFloor(const QString &root)
{
    const QString path = bench::scratchFolder(QStringLiteral("daten_sqlite")) + QStringLiteral("PLAIN.DB");
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return bench::secondsOf([&] {
        PlainSqliteList list(path);
        walkInto(kv::DriveWalk(root), list, QFile::encodeName(root), "E:\\");
    });
}

void scanIntoEmptyFileList(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString root = bench::mediumTree(files);
    const QString data = bench::scratchFolder(QStringLiteral("daten_neu"));
    findOver(root);
    const auto find = [&] { return findOver(root).seconds; };
    const auto floor = [&] { return plainSqliteFloor(root); };
    bench::Pairs toFind(state, "find");
    bench::Pairs toFloor(state, "sqlite_floor");
    for (auto _ : state) {
        const bool referencesFirst = toFind.referenceFirst();
        double findSeconds = referencesFirst ? find() : 0;
        double floorSeconds = referencesFirst ? floor() : 0;
        const double scanSeconds = timedScan(root, data, Start::Fresh);
        if (!referencesFirst) {
            findSeconds = find();
            floorSeconds = floor();
        }
        if (scanState().NewFileCount() != files)
            state.SkipWithError("the scan did not list every file");
        toFind.add(scanSeconds, findSeconds);
        toFloor.add(scanSeconds, floorSeconds);
    }
    state.SetItemsProcessed(state.iterations() * files);
}

// Each rescan follows a first scan of the same tree from a fresh start, its reference.
void rescanUnchangedTree(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString root = bench::mediumTree(files);
    const QString data = bench::scratchFolder(QStringLiteral("daten_wieder"));
    findOver(root);
    bench::Pairs toFirst(state, "first_scan");
    bench::Pairs toFind(state, "find");
    for (auto _ : state) {
        const double first = timedScan(root, data, Start::Fresh);
        const double rescan = timedScan(root, data, Start::AsLeft);
        if (scanState().NewFileCount() != 0)
            state.SkipWithError("the rescan listed a file twice");
        toFirst.add(rescan, first);
        toFind.add(rescan, findOver(root).seconds);
    }
}

// Each scan in a process of its own (this program started with --scan-child), so that its peak is its
// own and no allocator state of earlier cases counts: the scan of 1,000,000 files in turn with the scan
// of 100,000 (its reference: the peak may grow by at most 20 MB), find's peaks beside them.
void peakMemoryOfScans(benchmark::State &state)
{
    const QString program = QCoreApplication::applicationFilePath();
    std::map<int, Measured> finds;
    const auto scan = [&](int files) {
        const QString root = bench::mediumTree(files);
        finds[files] = findOver(root);
        const Measured scanned =
            runMeasured({program, QStringLiteral("--scan-child"), root,
                         bench::scratchFolder(QStringLiteral("daten_rss_%1").arg(files))});
        if (!scanned.output.contains("scanned " + QByteArray::number(files)))
            state.SkipWithError("a scan child did not list every file");
        return bench::Sample(scanned.seconds, scanned.peakMb);
    };
    for (const int files : {100000, 1000000})
        findOver(bench::mediumTree(files));
    std::vector<double> growth;
    {
        bench::Pairs pairs(state, "scan_100k");
        for (auto _ : state) {
            bench::Sample large;
            bench::Sample small;
            pairs.run([&] { return large = scan(1000000); }, [&] { return small = scan(100000); });
            growth.push_back(large.peakMb - small.peakMb);
        }
    }
    state.counters["growth_MB"] = bench::spreadOf(growth).median;
    state.counters["find_100k_MB"] = finds[100000].peakMb;
    state.counters["find_1M_MB"] = finds[1000000].peakMb;
}

// The longest gap between two turns of the main thread's event loop over a stretch of time, with a
// timer asking every 2 ms: what a user would feel as the window not answering.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double longestMs()
    {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void mainThreadDuringBackgroundScan(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString root = bench::mediumTree(files);
    const QString data = bench::scratchFolder(QStringLiteral("daten_fenster"));
    findOver(root);
    AnsweringDialogs answering;
    kv::DialogService *previous = kv::setDialogService(&answering);
    auto main = std::make_unique<TKelvarimondex32Main>();
    CreateLogFile = false;
    ScanBackground = true;
    Hidden = true;
    pinDrive(root);
    // The longest block during the scan, beside the longest in the same stretch of time without a scan
    // just before (the floor of what the machine gives).
    bench::Pairs pairs(state, "idle");
    for (auto _ : state) {
        forgetScans(data);
        DatenbankPfad = data;
        main->ScanBtnClick();
        Programmdateneinlesen->findChild<kv::TDriveComboBox *>(QStringLiteral("DriveComboBox1"))
            ->setDrive('E');
        LoopWatch watch;
        watch.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double idleLongest = watch.longestMs();
        watch.start();
        Programmdateneinlesen->findChild<QToolButton *>(QStringLiteral("scanbtn"))->click();
        Programmdateneinlesen->scans().waitForEnd(600000);
        pairs.add(watch.longestMs() / 1000, idleLongest / 1000);
    }
    main.reset();
    kv::setDialogService(previous);
}

} // namespace

BENCHMARK(scanIntoEmptyFileList)->Arg(200000)->Apply(bench::paired);
BENCHMARK(rescanUnchangedTree)->Arg(200000)->Apply(bench::paired);
// Its figure "ms" is the longest block of the main thread during the scan (goal: below 50 ms).
BENCHMARK(mainThreadDuringBackgroundScan)->Arg(200000)->Apply(bench::paired);
BENCHMARK(peakMemoryOfScans)->Apply(bench::paired);

int main(int argc, char **argv)
{
    useFolders();
    if (argc == 4 && QByteArray(argv[1]) == "--scan-child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QString data = QFile::decodeName(argv[3]);
        forgetScans(data);
        std::cout << "scanned " << backgroundScan(QFile::decodeName(argv[2]), data) << std::endl;
        return 0;
    }
    return bench::runOffscreen<QApplication>(argc, argv);
}
