#include "cataloguer/scan/MainThreadSteps.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace kv;

namespace {

void letEventsRunUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

// Steps run on the main thread in order, their failures come back to the worker, and once the steps
// are closed a waiting worker ends with kv::Abort instead of waiting for ever.
TEST(MainThreadSteps, RunOnTheMainThreadAndEndWhenClosed)
{
    MainThreadSteps steps;
    std::atomic<bool> finished{false};
    std::atomic<bool> go{false};
    QList<int> order;
    std::atomic<bool> failed{false};
    QString failure;
    bool aborted = false;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            steps.run([&, i] {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                order.append(i);
            });
        try {
            steps.run([] { throw Error(QStringLiteral("Fehler im Schritt")); });
        } catch (const Error &error) {
            failure = error.message();
            failed = true;
        }
        while (!go)
            std::this_thread::yield();
        try {
            // Nobody serves this one: the test closes the steps instead.
            steps.run([] { FAIL() << "a step ran after the close"; });
        } catch (const Abort &) {
            aborted = true;
        }
        finished = true;
    });
    letEventsRunUntil([&] { return bool(failed); });
    // The last step is handed over while this thread serves nothing; it must not run once closed.
    go = true;
    QThread::msleep(50);
    steps.close();
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, QList<int>({0, 1, 2}));
    EXPECT_EQ(failure, "Fehler im Schritt");
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(finished);

    // On the main thread a step simply runs.
    int ran = 0;
    MainThreadSteps direct;
    direct.run([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}
