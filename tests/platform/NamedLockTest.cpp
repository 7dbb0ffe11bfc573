#include "platform/NamedLock.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

const char *const instanceNames[] = {"Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01", "Kelvarimondex/32"};

// Another process that asks for a name: it reports what it got and keeps it until its input closes. It
// runs without XDG_RUNTIME_DIR, as a program started by cron does.
class LockHolder {
public:
    explicit LockHolder(const QString &name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KV32_LOCK_NAME", name);
        environment.remove("XDG_RUNTIME_DIR");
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

// Sets a variable (or unsets it, for a null value) for its lifetime.
class Variable {
public:
    Variable(const char *name, const QByteArray &value) : m_name(name), m_saved(qgetenv(name)) { set(value); }
    ~Variable() { set(m_saved); }
    Variable(const Variable &) = delete;
    Variable &operator=(const Variable &) = delete;

private:
    void set(const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }
    const char *m_name;
    QByteArray m_saved;
};

class NamedLockTest : public test::IsolatedTest {
protected:
    // The desktop session's runtime folder; the other processes of the tests run without one.
    Variable runtime{"XDG_RUNTIME_DIR", QFile::encodeName(env.workDir() + "run")};
    void SetUp() override
    {
        const QString folder = env.workDir() + "run";
        QDir().mkpath(folder);
        // A runtime folder others may enter is refused by the children's Qt, which then makes one of
        // its own in the temporary folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(NamedLockTest, FileNamesKeepOnlySafeCharacters)
{
    EXPECT_EQ(NamedLock::lockFileName("Kelvarimondex/32 V.3.0"), "Kelvarimondex%2F32%20V.3.0.lock");
    EXPECT_EQ(NamedLock::lockFileName("Kelvarimondex/32"), "Kelvarimondex%2F32.lock");
    EXPECT_EQ(NamedLock::lockFileName("a%2F"), "a%252F.lock"); // never the same file as "a/"
    EXPECT_EQ(NamedLock::lockFileName("../x"), "..%2Fx.lock");
    EXPECT_EQ(NamedLock::lockFileName("Größe"), "Gr%C3%B6%C3%9Fe.lock");
}

// One folder per user, whatever the variables of the process say; a configuration folder of its own
// (tests, portable use) is an installation of its own with its own locks.
TEST_F(NamedLockTest, TheLockFolderIsOnePerUserWhateverTheEnvironment)
{
    EXPECT_EQ(NamedLock::lockFolder(), env.configDir());
    const QString perUser = QStringLiteral("/tmp/kelvarimondex32-%1/").arg(::geteuid());
    const bool existed = QFileInfo::exists(perUser);
    {
        const Variable ownConfiguration("KV32_CONFIG_DIR", QByteArray());
        const QByteArray elsewhere = QFile::encodeName(env.workDir() + "anderswo");
        for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "TMPDIR", "HOME"}) {
            SCOPED_TRACE(name);
            for (const QByteArray &value : {elsewhere, QByteArray()}) {
                const Variable changed(name, value);
                EXPECT_EQ(NamedLock::lockFolder(), perUser);
            }
        }
    }
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(perUser).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    if (!existed) {
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        ::rmdir(QFile::encodeName(perUser).constData());
    }
}

// The folder in /tmp is taken only when it is this user's alone: never a link, nor a folder that
// another user made first or that others may write into.
TEST_F(NamedLockTest, APrivateFolderIsOnlyAFolderOfThisUserAlone)
{
    const QString base = env.workDir();
    QDir().mkpath(base + "eigen");
    QFile::setPermissions(base + "eigen", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
    QDir().mkpath(base + "offen");
    ::chmod(QFile::encodeName(base + "offen").constData(), 0777);
    QFile::link(base + "eigen", base + "verweis");
    env.writeFile("datei", "x");
    // Another user's folder: one root made, or (running as root) one given to the user nobody.
    QString foreign = QStringLiteral("/");
    if (::geteuid() == 0) {
        foreign = base + "fremd";
        QDir().mkpath(foreign);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
    const struct {
        QString path;
        bool taken;
    } cases[] = {
        {base + "neu", true},      {base + "eigen", true},  {base + "offen", false},
        {base + "verweis", false}, {base + "datei", false}, {foreign, false},
    };
    for (const auto &c : cases) {
        const QString folder = NamedLock::privateFolder(c.path);
        EXPECT_EQ(folder, c.taken ? QDir::cleanPath(c.path) + "/" : QString()) << c.path.toStdString();
    }
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(base + "neu").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(NamedLockTest, SecondProcessLearnsThatEachNameIsTaken)
{
    for (const char *name : instanceNames) {
        const NamedLock lock(QString::fromUtf8(name));
        ASSERT_TRUE(lock.held()) << lock.errorMessage().toStdString();
        EXPECT_TRUE(QFileInfo::exists(env.configDir() + NamedLock::lockFileName(name)));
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
    const Variable configuration("KV32_CONFIG_DIR", QFile::encodeName(env.workDir() + "blocker/kv32"));
    const NamedLock lock("Kelvarimondex/32");
    EXPECT_EQ(lock.state(), NamedLock::State::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.errorMessage().contains(env.workDir() + "blocker/kv32/"))
        << lock.errorMessage().toStdString();
}
