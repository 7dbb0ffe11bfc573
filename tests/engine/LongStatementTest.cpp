// Statements that run long, or never end: the thread that shows the result hears of them through the
// statement watcher and can stop them, and counting never waits for them.
#include "EngineFixtures.h"

#include "engine/Query.h"
#include "engine/StatementWatch.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace kv::test {
namespace {

const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");

// Stops every statement once it has run stopAfterMs; whileRunning stands for the events a program lets
// run meanwhile.
class StoppingWatcher : public StatementWatcher {
public:
    StoppingWatcher() : m_before(setStatementWatcher(this)) {}
    ~StoppingWatcher() override { setStatementWatcher(m_before); }
    bool stopRequested(const void *, qint64 runningMs) override
    {
        ++asked;
        if (whileRunning)
            whileRunning();
        return runningMs >= stopAfterMs;
    }
    void ended(const void *) override { ++ends; }

    qint64 stopAfterMs = 100;
    std::function<void()> whileRunning;
    int asked = 0;
    int ends = 0;

private:
    StatementWatcher *m_before;
};

class LongStatementTest : public IsolatedTest {
protected:
    void SetUp() override { query.setDatabaseName(env.workDir()); }
    Query query;
    StoppingWatcher watcher;
};

// A statement that never gives a row is stopped while the query opens: nothing is open afterwards.
TEST_F(LongStatementTest, AStatementThatNeverGivesARowIsStoppedWhileOpening)
{
    query.setSql(endless + QStringLiteral("SELECT x FROM c WHERE x < 0"));
    EXPECT_THROW(query.open(), Abort);
    EXPECT_FALSE(query.active());
    EXPECT_GT(watcher.asked, 0);
    EXPECT_EQ(watcher.ends, 1);
    // The same for a statement run for its changes.
    EXPECT_THROW(query.execSql(), Abort);
    EXPECT_EQ(watcher.ends, 2);
}

// A result that never ends shows its first rows; counting it without waiting gives the rows fetched and
// goes on in the background until the result closes.
TEST_F(LongStatementTest, AnEndlessResultShowsItsFirstRowsAndIsCountedWithoutWaiting)
{
    query.setSql(endless + QStringLiteral("SELECT x FROM c"));
    query.open();
    EXPECT_EQ(query.knownRecordCount(50), 50);
    EXPECT_FALSE(query.allRecordsKnown());
    bool counted = false;
    EXPECT_EQ(query.recordCountWithoutWaiting([&] { counted = true; }), 50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(counted);
    EXPECT_EQ(watcher.asked, 0) << "counting in the background keeps the thread free";
    query.close();
    EXPECT_FALSE(counted);
}

// Stopping a fetch ends the result at the rows fetched; stopping a count leaves the result as it was.
TEST_F(LongStatementTest, AStoppedFetchEndsTheResultAndAStoppedCountLeavesIt)
{
    query.setSql(endless + QStringLiteral("SELECT x FROM c"));
    query.open();
    EXPECT_THROW(query.recordCount(), Abort);
    EXPECT_EQ(watcher.ends, 1);
    EXPECT_FALSE(query.allRecordsKnown());
    EXPECT_EQ(query.knownRecordCount(100), 100);

    EXPECT_THROW(query.last(), Abort);
    EXPECT_EQ(watcher.ends, 2);
    EXPECT_TRUE(query.allRecordsKnown());
    const int fetched = query.knownRecordCount();
    EXPECT_GT(fetched, 100);
    EXPECT_EQ(query.recordCount(), fetched);
    query.last();
    EXPECT_EQ(query.recNo(), fetched);
    EXPECT_EQ(query.fieldByName(QStringLiteral("x")).asInteger(), fetched);
}

// A long result that ends is counted in the background: the count arrives while its rows are not
// fetched.
TEST_F(LongStatementTest, TheCountInTheBackgroundArrives)
{
    query.setSql(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                "300000) SELECT x FROM c"));
    query.open();
    bool counted = false;
    EXPECT_LT(query.recordCountWithoutWaiting([&] { counted = true; }), 300000);
    QElapsedTimer waited;
    waited.start();
    while (!counted && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(counted);
    EXPECT_EQ(query.recordCountWithoutWaiting(nullptr), 300000);
    EXPECT_EQ(query.recordCount(), 300000);
    EXPECT_LT(query.knownRecordCount(), 300000);
    EXPECT_EQ(watcher.asked, 0);
}

// The events that run while the statement steps find only the rows fetched, and a close among them
// stops the statement and closes the query once its step has returned.
TEST_F(LongStatementTest, EventsWhileTheStatementStepsNeitherStepNorBreakIt)
{
    query.setSql(endless + QStringLiteral("SELECT x FROM c"));
    query.open();
    ASSERT_EQ(query.knownRecordCount(10), 10);
    watcher.stopAfterMs = 60000;
    int seen = -1;
    watcher.whileRunning = [&] {
        if (seen >= 0)
            return;
        seen = query.knownRecordCount(1000000000);
        EXPECT_TRUE(query.recordAt(1000000000).isEmpty());
        EXPECT_EQ(query.recordCount(), seen);
        query.close();
    };
    EXPECT_THROW(query.last(), Abort);
    EXPECT_GE(seen, 10);
    EXPECT_FALSE(query.active());
    query.open();
    EXPECT_EQ(query.knownRecordCount(5), 5);
}

} // namespace
} // namespace kv::test
