#include "tests/support/TempEnvironment.h"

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
    QElapsedTimer waited;
    waited.start();
    while (!catchesTermination(process.processId()) && waited.elapsed() < 30000 &&
           process.state() == QProcess::Running)
        QThread::msleep(50);
    QThread::msleep(300);
    ASSERT_EQ(process.state(), QProcess::Running) << "the program ended on its own";
    ASSERT_TRUE(catchesTermination(process.processId()));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::Values("kv32", "setup", "uninstall"));
