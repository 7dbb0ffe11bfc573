#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include <gtest/gtest.h>

using namespace kv;

// kv32, setup and uninstall write the same hives at the same time. Here two real child processes (this
// test program started again) and a thread of the parent write into one key at once; every value of
// every writer must be there afterwards.

namespace {

const int valuesPerWriter = 60;
const QString sharedKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows\\Gemeinsam");

// Waits for the start signal so that all writers really overlap, then writes the writer's share: values
// in the shared key and a key of its own.
void writeShare(const QString &writer, const QString &startSignal)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!QFileInfo::exists(startSignal) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Registry registry;
    for (int i = 0; i < valuesPerWriter; ++i) {
        ASSERT_TRUE(registry.openKey(sharedKey, true));
        registry.writeString(QStringLiteral("%1-%2").arg(writer).arg(i),
                             QStringLiteral("Wert %1 von %2").arg(i).arg(writer));
        ASSERT_TRUE(
            registry.openKey(QStringLiteral("\\Software\\Schreiber %1\\Nr %2").arg(writer).arg(i % 5), true));
        registry.writeInteger(QStringLiteral("Zahl %1").arg(i), i);
    }
}

} // namespace

TEST(RegistryWriterChild, WritesItsShareWhenStartedByTheConcurrencyTest)
{
    const QString writer = qEnvironmentVariable("KV32_REGISTRY_WRITER");
    if (writer.isEmpty())
        GTEST_SKIP() << "runs only as a child of RegistryConcurrency";
    writeShare(writer, qEnvironmentVariable("KV32_REGISTRY_START"));
}

class RegistryConcurrency : public test::IsolatedTest {};

TEST_F(RegistryConcurrency, ProcessesAndThreadsWritingAtOnceLoseNothing)
{
    const QString startSignal = env.workDir() + QStringLiteral("los");
    const QStringList writers = {QStringLiteral("Kind A"), QStringLiteral("Kind B"), QStringLiteral("Faden")};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &writer : writers.mid(0, 2)) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_REGISTRY_WRITER"), writer);
        environment.insert(QStringLiteral("KV32_REGISTRY_START"), startSignal);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=RegistryWriterChild.*")});
        ASSERT_TRUE(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    std::thread thread([&] { writeShare(writers[2], startSignal); });
    env.writeFile(QStringLiteral("los"), QByteArray());
    thread.join();
    for (const auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(50000));
        const QByteArray output = child->readAll();
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }

    Registry registry;
    ASSERT_TRUE(registry.openKey(sharedKey, false));
    QStringList lost;
    for (const QString &writer : writers) {
        for (int i = 0; i < valuesPerWriter; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(writer).arg(i);
            if (registry.readString(name) != QStringLiteral("Wert %1 von %2").arg(i).arg(writer))
                lost.append(name);
        }
        Registry own;
        for (int k = 0; k < 5; ++k) {
            const QString key = QStringLiteral("\\Software\\Schreiber %1\\Nr %2").arg(writer).arg(k);
            if (!own.openKey(key, false) || own.valueNames().size() != valuesPerWriter / 5)
                lost.append(key);
        }
    }
    EXPECT_TRUE(lost.isEmpty()) << "lost: " << lost.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(registry.valueNames().size(), writers.size() * valuesPerWriter);
}

// A change that empties the hive takes its lock file away while writers may be waiting for that very
// file's lock. None of them may go on as if it held the lock: while the hive is emptied and filled
// again and again, no two changes ever run at once, and no change is lost.
TEST_F(RegistryConcurrency, ChangesNeverOverlapWhileTheHiveIsEmptiedAgainAndAgain)
{
    const int writers = 4;
    const int changesPerWriter = 60;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> fills{0};
    std::atomic<int> empties{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            const RegistryHive hive(RootKey::ClassesRoot);
            for (int i = 0; i < changesPerWriter; ++i) {
                try {
                    hive.update([&](RegistryNode &root) {
                        if (inside.fetch_add(1) != 0)
                            ++overlaps;
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        // Every other change empties the hive.
                        if (root.children().empty()) {
                            root.addChild(QStringLiteral(".kv"));
                            ++fills;
                        } else {
                            root.removeChild(QStringLiteral(".kv"));
                            ++empties;
                        }
                        inside.fetch_sub(1);
                        return true;
                    });
                } catch (const std::exception &) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(fills + empties, writers * changesPerWriter);
    EXPECT_EQ(fills - empties, int(Registry(RootKey::ClassesRoot).keyExists(QStringLiteral("\\.kv"))))
        << "each change saw the one before it";
    const QString hive = RegistryHive(RootKey::ClassesRoot).fileName();
    EXPECT_EQ(QFileInfo::exists(hive), QFileInfo::exists(hive + QStringLiteral(".lock")));
}
