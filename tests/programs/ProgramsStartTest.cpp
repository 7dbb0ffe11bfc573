#include "tests/support/TempEnvironment.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

// Each shipped program starts with its window and quits cleanly when the session asks it to.
class ProgramStart : public ::testing::TestWithParam<const char *> {};

TEST_P(ProgramStart, StartsAndQuitsOnTermination)
{
    kv::test::TempEnvironment env;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(KV32_BIN_DIR "/") + QString::fromLatin1(GetParam()), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    QThread::msleep(1500);
    ASSERT_EQ(process.state(), QProcess::Running) << "the program ended on its own";
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::Values("kv32", "setup", "uninstall"));
