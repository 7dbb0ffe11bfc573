#include "platform/ReplacementFile.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The number of a process of this machine that has surely ended: a child that ended and was reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class ReplacementFileTest : public test::IsolatedTest {};

} // namespace

// A leftover goes only when its process is known to have ended: a process of this machine that is no
// longer running. The process number of another machine (a shared folder) says nothing here.
TEST_F(ReplacementFileTest, OnlyLeftoversOfEndedProcessesOfThisMachineGo)
{
    const QByteArray folder = QFile::encodeName(env.workDir());
    const replacementFile::Temporary own = replacementFile::createBeside(folder + "liste.TXT");
    ASSERT_GE(own.fd, 0);
    ::close(own.fd);
    // This machine's word in the name, as a write makes it: between "@" and the next "-".
    const QByteArray ownName = QFileInfo(QFile::decodeName(own.path)).fileName().toUtf8();
    const qsizetype at = ownName.indexOf('@');
    const QByteArray host = ownName.mid(at + 1, ownName.indexOf('-', at) - at - 1);
    ASSERT_FALSE(host.isEmpty());
    ASSERT_NE(host, "anderer");

    const QByteArray ended = QByteArray::number(endedProcess());
    const struct {
        QByteArray name;
        bool stays;
    } cases[] = {
        {".kv32-export-" + ended + '@' + host + "-abc.tmp", false},
        {".kv32-export-" + ended + "@anderer-abc.tmp", true},
        {".kv32-export-" + QByteArray::number(::getpid()) + '@' + host + "-abc.tmp", true},
    };
    for (const auto &c : cases)
        env.writeFile(QString::fromUtf8(c.name), "halb");
    replacementFile::removeLeftovers(folder);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(env.workDir() + QString::fromUtf8(c.name)), c.stays)
            << c.name.constData();
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(own.path)));
}
