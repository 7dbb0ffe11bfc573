#include "platform/NamedLock.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

using namespace kv;

namespace {

const char *const instanceNames[] = {"Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01", "Kelvarimondex/32"};

// Another process that asks for a name: it reports what it got and keeps it until its input closes.
class LockHolder {
public:
    explicit LockHolder(const QString &name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KV32_LOCK_NAME", name);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=NamedLockChild.DISABLED_HoldsTheNameUntilItsInputCloses",
                       "--gtest_also_run_disabled_tests"});
    }
    ~LockHolder()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }
    // "held", "taken" or "failed".
    QString answer()
    {
        while (!output.contains("LOCK:") || !output.mid(output.indexOf("LOCK:")).contains('\n')) {
            if (!process.waitForReadyRead(20000))
                return "no answer: " + QString::fromLocal8Bit(output + process.readAllStandardError());
            output += process.readAllStandardOutput();
        }
        const qsizetype start = output.indexOf("LOCK:") + 5;
        return QString::fromLatin1(output.mid(start, output.indexOf('\n', start) - start));
    }
    QProcess process;

private:
    QByteArray output;
};

} // namespace

// Run only as the other process of the tests below.
TEST(NamedLockChild, DISABLED_HoldsTheNameUntilItsInputCloses)
{
    const QString name = qEnvironmentVariable("KV32_LOCK_NAME");
    ASSERT_FALSE(name.isEmpty());
    const NamedLock lock(name);
    const char *answer = lock.state() == NamedLock::State::Held    ? "held"
                         : lock.state() == NamedLock::State::Taken ? "taken"
                                                                   : "failed";
    std::cout << "LOCK:" << answer << std::endl;
    while (std::cin.get() != std::char_traits<char>::eof()) {
    }
}

class NamedLockTest : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        saved = qgetenv("XDG_RUNTIME_DIR");
        runtime = env.workDir() + "run";
        QDir().mkpath(runtime);
        // A runtime folder others may enter is refused by the children's Qt, which then makes one of
        // its own in the temporary folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    void TearDown() override
    {
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }
    QByteArray saved;
    QString runtime;
};

TEST_F(NamedLockTest, FileNamesKeepOnlySafeCharacters)
{
    EXPECT_EQ(NamedLock::lockFileName("Kelvarimondex/32 V.3.0"), "Kelvarimondex%2F32%20V.3.0.lock");
    EXPECT_EQ(NamedLock::lockFileName("Kelvarimondex/32"), "Kelvarimondex%2F32.lock");
    EXPECT_EQ(NamedLock::lockFileName("a%2F"), "a%252F.lock"); // never the same file as "a/"
    EXPECT_EQ(NamedLock::lockFileName("../x"), "..%2Fx.lock");
    EXPECT_EQ(NamedLock::lockFileName("Größe"), "Gr%C3%B6%C3%9Fe.lock");
    EXPECT_EQ(NamedLock::lockFolder(), runtime + "/kelvarimondex32/");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(NamedLock::lockFolder(), env.configDir());
}

TEST_F(NamedLockTest, SecondProcessLearnsThatEachNameIsTaken)
{
    for (const char *name : instanceNames) {
        const NamedLock lock(QString::fromUtf8(name));
        ASSERT_TRUE(lock.held()) << lock.errorMessage().toStdString();
        EXPECT_TRUE(QFileInfo::exists(runtime + "/kelvarimondex32/" + NamedLock::lockFileName(name)));
        LockHolder other(QString::fromUtf8(name));
        EXPECT_EQ(other.answer(), "taken") << name;
    }
}

TEST_F(NamedLockTest, NameIsFreeAgainWhenTheHolderGoesHoweverItEnds)
{
    {
        LockHolder first("Kelvarimondex/32");
        ASSERT_EQ(first.answer(), "held");
        EXPECT_EQ(NamedLock("Kelvarimondex/32").state(), NamedLock::State::Taken);
        LockHolder second("Kelvarimondex/32");
        EXPECT_EQ(second.answer(), "taken");
        // A different name is not touched.
        EXPECT_TRUE(NamedLock("Kelvarimondex/32 V.3.0").held());
    }
    EXPECT_TRUE(NamedLock("Kelvarimondex/32").held()); // the holder ended normally

    LockHolder killed("Kelvarimondex/32");
    ASSERT_EQ(killed.answer(), "held");
    ::kill(static_cast<pid_t>(killed.process.processId()), SIGKILL);
    ASSERT_TRUE(killed.process.waitForFinished(10000));
    EXPECT_TRUE(NamedLock("Kelvarimondex/32").held());
}

TEST_F(NamedLockTest, HeldUntilTheObjectGoesAndNotByChildProcesses)
{
    QProcess child;
    {
        const NamedLock lock("Kelvarimondex/32");
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(NamedLock("Kelvarimondex/32").state(), NamedLock::State::Taken);
        // A program started meanwhile (an unpacker) must not keep the name after we let it go.
        child.start("sleep", {"30"});
        ASSERT_TRUE(child.waitForStarted());
    }
    EXPECT_TRUE(NamedLock("Kelvarimondex/32").held());
    child.kill();
    child.waitForFinished();
}

TEST_F(NamedLockTest, FolderThatCannotBeMadeFails)
{
    env.writeFile("blocker", "x");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.workDir() + "blocker"));
    const NamedLock lock("Kelvarimondex/32");
    EXPECT_EQ(lock.state(), NamedLock::State::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.errorMessage().contains(env.workDir() + "blocker/kelvarimondex32/"))
        << lock.errorMessage().toStdString();
}
