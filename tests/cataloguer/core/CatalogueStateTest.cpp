#include "cataloguer/core/CatalogueState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace kv;

namespace {

struct Flag {
    const char *name;
    bool (CatalogueState::*get)() const;
    void (CatalogueState::*set)(bool);
};

const Flag flags[] = {
    {"CatalogueOpen", &CatalogueState::CatalogueOpen, &CatalogueState::setCatalogueOpen},
    {"CatalogueSaved", &CatalogueState::CatalogueSaved, &CatalogueState::setCatalogueSaved},
    {"CatalogueBusy", &CatalogueState::CatalogueBusy, &CatalogueState::setCatalogueBusy},
    {"TreeBuildRunning", &CatalogueState::TreeBuildRunning, &CatalogueState::setTreeBuildRunning},
    {"ForegroundScanRunning", &CatalogueState::ForegroundScanRunning,
     &CatalogueState::setForegroundScanRunning},
    {"BackgroundScanRunning", &CatalogueState::BackgroundScanRunning,
     &CatalogueState::setBackgroundScanRunning},
    {"ScanInProgress", &CatalogueState::ScanInProgress, &CatalogueState::setScanInProgress},
    {"ScanAbort", &CatalogueState::ScanAbort, &CatalogueState::setScanAbort},
    {"CancelRequested", &CatalogueState::CancelRequested, &CatalogueState::setCancelRequested},
    {"OverviewSQLMode", &CatalogueState::OverviewSQLMode, &CatalogueState::setOverviewSQLMode},
    {"FileSearchSQLMode", &CatalogueState::FileSearchSQLMode, &CatalogueState::setFileSearchSQLMode},
    {"OpenedResult", &CatalogueState::OpenedResult, &CatalogueState::setOpenedResult},
};

} // namespace

// Each flag keeps its own value, and a receiver hears of a flag that changes, not of one set to the
// value it has.
TEST(CatalogueState, EachFlagIsKeptAndItsChangesAreAnnounced)
{
    CatalogueState state;
    for (const Flag &flag : flags) {
        SCOPED_TRACE(flag.name);
        const bool before = (state.*flag.get)();
        QSignalSpy changes(&state, &CatalogueState::changed);
        (state.*flag.set)(before);
        EXPECT_EQ(changes.count(), 0);
        (state.*flag.set)(!before);
        EXPECT_EQ((state.*flag.get)(), !before);
        EXPECT_EQ(changes.count(), 1);
        for (const Flag &other : flags) {
            if (&other != &flag)
                (state.*other.set)((state.*other.get)());
        }
        EXPECT_EQ(changes.count(), 1);
        (state.*flag.set)(before);
        EXPECT_EQ(changes.count(), 2);
    }
}

// A scan worker stops the walk and counts its files from its own thread: the main thread hears of the
// stop through its event loop, and no file is lost between workers counting at once.
TEST(CatalogueState, WorkersSetFlagsAndCountFromTheirThreads)
{
    CatalogueState state;
    state.setScanAbort(false);
    state.setNewFileCount(0);
    Qt::HANDLE heardOn = nullptr;
    QObject::connect(&state, &CatalogueState::changed, &state,
                     [&heardOn] { heardOn = QThread::currentThreadId(); });

    constexpr int workers = 4;
    constexpr int filesEach = 20000;
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&state] {
            for (int file = 0; file < filesEach; ++file)
                state.countNewFile();
        });
    std::thread stopper([&state] { state.setScanAbort(true); });
    for (std::thread &thread : threads)
        thread.join();
    stopper.join();

    EXPECT_EQ(state.NewFileCount(), workers * filesEach);
    EXPECT_TRUE(state.ScanAbort());
    QElapsedTimer clock;
    clock.start();
    while (heardOn == nullptr && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(heardOn, QThread::currentThreadId());
}

// The names of the catalogue are announced when they change, and the change counter counts on from where
// it was set.
TEST(CatalogueState, NamesAreAnnouncedAndChangesCounted)
{
    CatalogueState state;
    state.setCurrentFile(QString());
    QSignalSpy changes(&state, &CatalogueState::changed);
    state.setCurrentFile(QStringLiteral("/daten/Alt.db"));
    state.setCurrentFile(QStringLiteral("/daten/Alt.db"));
    state.setKeptCatalogueName(QStringLiteral("/daten/Neu.db"));
    EXPECT_EQ(state.CurrentFile(), QStringLiteral("/daten/Alt.db"));
    EXPECT_EQ(state.KeptCatalogueName(), QStringLiteral("/daten/Neu.db"));
    EXPECT_EQ(changes.count(), 2);

    state.setChangeCount(48);
    EXPECT_EQ(state.countChange(), 49);
    EXPECT_EQ(state.countChange(), 50);
    EXPECT_EQ(state.ChangeCount(), 50);
}
