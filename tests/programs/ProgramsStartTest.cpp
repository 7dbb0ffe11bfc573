#include "tests/support/TempEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// True once the process has installed its own SIGTERM handler, i.e. is up and able to quit cleanly.
bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Waits (up to 30 s) until the started program is up, and tells whether it is.
bool waitUntilUp(const QProcess &process)
{
    QElapsedTimer waited;
    waited.start();
    while (!catchesTermination(process.processId()) && waited.elapsed() < 30000 &&
           process.state() == QProcess::Running)
        QThread::msleep(50);
    return catchesTermination(process.processId());
}

} // namespace

// Each shipped program starts with its window and quits cleanly when the session asks it to.
class ProgramStart : public ::testing::TestWithParam<const char *> {};

TEST_P(ProgramStart, StartsAndQuitsOnTermination)
{
    kv::test::TempEnvironment env;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(KV32_BIN_DIR "/") + QString::fromLatin1(GetParam()), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    waitUntilUp(process);
    QThread::msleep(300);
    ASSERT_EQ(process.state(), QProcess::Running) << "the program ended on its own";
    ASSERT_TRUE(catchesTermination(process.processId()));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::Values("kv32", "setup", "uninstall"));

// The probe that start-up timing uses: with KV32_QUIT_AFTER_FIRST_PAINT set, kv32 writes one line (the
// moment of its first painting and its peak memory) and ends by itself, without the question that
// closing its window asks, tidying up as at any end (its undo table gone).
TEST(StartProbe, Kv32ReportsItsFirstPaintingAndEndsWithoutAsking)
{
    kv::test::TempEnvironment env;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV32_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        FAIL() << "kv32 did not end after its first painting";
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QList<QByteArray> report = process.readAllStandardOutput().trimmed().split(' ');
    ASSERT_EQ(report.size(), 2);
    EXPECT_GT(report[0].toLongLong(), 0);
    EXPECT_GT(report[1].toLongLong(), 0);
    EXPECT_FALSE(QFile::exists(env.programDir() + QStringLiteral("Undo.db")));
}

// A second kv32 started while one runs says "Der Kelvarimondex/32 läuft bereits!" in a box captioned
// with the program file's name (and on standard error), shows nothing else (no splash, no window), and
// ends once the box is answered: with exit status 0, or 1 when it was asked to scan (from a file
// manager's "Add to KV32"), as nothing was scanned. The running one goes on undisturbed.
class SecondStart : public ::testing::TestWithParam<std::pair<const char *, int>> {};

TEST_P(SecondStart, IsRefusedWithTheNoticeBeforeAnyWindow)
{
    const QStringList arguments = QString::fromLatin1(GetParam().first).split(u' ', Qt::SkipEmptyParts);
    kv::test::TempEnvironment env;
    const QString runtime = env.workDir() + QStringLiteral("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    kv::test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(KV32_BIN_DIR "/kv32"), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitUntilUp(first)) << "the first kv32 did not come up";

    QProcessEnvironment onDisplay = environment;
    onDisplay.insert(QStringLiteral("DISPLAY"), display.name());
    onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess second;
    second.setProcessEnvironment(onDisplay);
    second.start(QStringLiteral(KV32_BIN_DIR "/kv32"), arguments);
    ASSERT_TRUE(second.waitForStarted(10000));
    const QString pid = QString::number(second.processId());
    QStringList windows;
    QElapsedTimer waited;
    waited.start();
    while (windows.isEmpty() && waited.elapsed() < 30000 && second.state() == QProcess::Running) {
        QThread::msleep(100);
        windows = display
                      .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), pid})
                      .split(u'\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(windows.size(), 1) << "the notice alone is on screen";
    EXPECT_EQ(display.xdotool({QStringLiteral("getwindowname"), windows.first()}), QStringLiteral("kv32"));

    EXPECT_EQ(display
                  .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), pid})
                  .split(u'\n', Qt::SkipEmptyParts),
              windows)
        << "still nothing but the notice";
    display.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first()});
    display.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), GetParam().second);
    // The box's text is said on standard error as well.
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(QStringLiteral("Der Kelvarimondex/32 läuft bereits!")));

    EXPECT_EQ(first.state(), QProcess::Running) << "the running copy goes on";
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, SecondStart,
                         ::testing::Values(std::pair<const char *, int>{"", 0},
                                           std::pair<const char *, int>{"dir / close", 1}));
