#include "tests/support/WithoutRootRights.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace kv::test {

namespace {

constexpr uid_t nobody = 65534;

} // namespace

void runWithoutRootRights(const QString &childTest, const QProcessEnvironment &extra, QByteArray *output)
{
    QString program = QCoreApplication::applicationFilePath();
    QStringList arguments = {QStringLiteral("--gtest_filter=") + childTest,
                             QStringLiteral("--gtest_also_run_disabled_tests")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(extra);
    QByteArray runtimeDir;
    if (::geteuid() == 0) {
        // The child gets a runtime folder of its own; the test's one belongs to root.
        runtimeDir = QDir::tempPath().toLocal8Bit() + "/kv32-nobody-XXXXXX";
        ASSERT_NE(::mkdtemp(runtimeDir.data()), nullptr);
        ASSERT_EQ(::chown(runtimeDir.constData(), nobody, nobody), 0);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromLocal8Bit(runtimeDir));
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    const bool finished = child.waitForFinished(90000);
    const QByteArray written = child.readAll();
    if (output != nullptr)
        *output = written;
    if (!runtimeDir.isEmpty())
        QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
    ASSERT_TRUE(finished) << written.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << written.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << written.toStdString();
    EXPECT_TRUE(written.contains("[  PASSED  ] 1 test.")) << written.toStdString();
}

} // namespace kv::test
