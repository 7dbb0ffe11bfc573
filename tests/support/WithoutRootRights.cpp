/*
 * Runs one disabled test of this same test program in a child process. When the caller is root,
 * the child runs as the nobody user id through setpriv; otherwise it runs under the caller's own
 * identity. The child inherits the environment without the four test-folder variables, plus the
 * extra variables. Under root the child also gets a folder tree owned by that user for its runtime
 * and temporary files, removed with the TempDir when the call returns. The child's merged output
 * and exit status decide the outcome.
 */
#include "tests/support/WithoutRootRights.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

namespace {

constexpr uid_t nobody = 65534;

} // namespace

void runWithoutRootRights(const QString &childTest, const QProcessEnvironment &extra, QByteArray *output)
{
    QString program = QCoreApplication::applicationFilePath();
    // --gtest_also_run_disabled_tests lets the filter select a DISABLED_ test, which would
    // otherwise never run.
    QStringList arguments = {QStringLiteral("--gtest_filter=") + childTest,
                             QStringLiteral("--gtest_also_run_disabled_tests")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"})
        environment.remove(QString::fromLatin1(name));
    // extra is inserted last, so its values override any inherited variable of the same name.
    environment.insert(extra);
    // As nobody the child reaches neither root's runtime folder nor a temporary folder that is root's
    // alone: it gets a folder of its own for both where nobody can reach it.
    std::unique_ptr<TempDir> own;
    if (::geteuid() == 0) {
        // The folder must be passable by another user all the way down, or the child could not
        // enter the folders made for it.
        const QString reachable = folderOthersCanReach();
        ASSERT_FALSE(reachable.isEmpty()) << "no folder another user can reach for the child";
        own = std::make_unique<TempDir>(reachable);
        ASSERT_TRUE(own->isValid());
        const QString runtimeDir = own->path() + QStringLiteral("/runtime");
        const QString tempDir = own->path() + QStringLiteral("/tmp");
        for (const QString &folder : {own->path(), runtimeDir, tempDir}) {
            QDir().mkpath(folder);
            // Each folder is handed to the unprivileged user with mode 0700.
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        environment.insert(QStringLiteral("TMPDIR"), tempDir);
        // setpriv sets the real and effective user and group to 65534 and clears supplementary
        // groups. It then runs the test program with the original arguments.
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    // Output is read even after a timeout, so the failing assertion can show what the child wrote.
    const bool finished = child.waitForFinished(90000);
    const QByteArray written = child.readAll();
    if (output != nullptr)
        *output = written;
    ASSERT_TRUE(finished) << written.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << written.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << written.toStdString();
    // A zero exit alone would also come from a filter that matched nothing. Requiring the summary
    // line for exactly one passed test rules that out.
    EXPECT_TRUE(written.contains("[  PASSED  ] 1 test.")) << written.toStdString();
}

} // namespace kv::test
