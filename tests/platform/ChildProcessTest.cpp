/*
 * Exercises ChildProcess::run and ChildProcess::findProgram on real programs (sh, printf, head,
 * sleep) and checks the ProcessResult each run returns: outcome, exit code, signal, captured
 * output and message. Each test fills an Options value (working folder, time limit in
 * milliseconds, output capture, output limit) and inspects the result only after run returns,
 * since run blocks until the child is over. Several tests look past the child itself, reading
 * /proc to confirm that grandchildren and escaped descendants have ended and that no descriptor of
 * the test process reached the child. The IsolatedTest base gives each test env for its scratch
 * folder and files.
 */
#include "platform/ChildProcess.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using Outcome = ProcessResult::Outcome;

namespace {

// Adds nothing to IsolatedTest; it only gives every test here access to env.
class ChildProcessTest : public test::IsolatedTest {};

// A process that is gone or only waits to be reaped by init counts as ended.
bool processEnded(const QByteArray &pid)
{
    // An empty read is taken to mean the process has no /proc entry any more, so it has ended.
    const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (stat.isEmpty())
        return true;
    // The state letter comes after the closing parenthesis of the command name and one space.
    // Searching from the end copes with a name that itself holds ')'. For "123 (sh) Z", close is 7
    // and mid(9, 1) is "Z".
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

} // namespace

TEST_F(ChildProcessTest, MissingOrUnrunnableProgramsAreNotStarted)
{
    // The cases are a name not found on PATH, an absolute path that does not exist, an existing
    // script that is not executable, and a real program given a working folder that does not
    // exist.
    const QString notExecutable = env.writeFile(QStringLiteral("plain.sh"), "#!/bin/sh\nexit 0\n");
    const struct {
        QString program;
        QString folder;
    } cases[] = {
        {QStringLiteral("kv32-no-such-program"), {}},
        {env.workDir() + QStringLiteral("missing/tool"), {}},
        {notExecutable, {}},
        {QStringLiteral("/bin/true"), env.workDir() + QStringLiteral("no such folder")},
    };
    for (const auto &c : cases) {
        // The braces fill Options in member order: working folder, a time limit of 1000 ms, no
        // capture.
        const ProcessResult result = ChildProcess::run(c.program, {}, {c.folder, 1000, false});
        EXPECT_EQ(result.outcome, Outcome::NotStarted) << c.program.toStdString();
        EXPECT_FALSE(result.started());
        // The message must name the program even when the folder is what kept it from starting.
        EXPECT_TRUE(result.message.contains(c.program)) << result.message.toStdString();
    }
}

TEST_F(ChildProcessTest, ReportsExitCodesAndSignals)
{
    // kill -TERM $$ makes the shell signal itself. A signalled child is expected to report exit
    // code -1, and a child that exits is expected to report signal 0.
    const struct {
        const char *script;
        Outcome outcome;
        int exitCode;
        int signal;
    } cases[] = {
        {"exit 0", Outcome::Exited, 0, 0},
        {"exit 3", Outcome::Exited, 3, 0},
        {"kill -TERM $$", Outcome::Signalled, -1, SIGTERM},
    };
    for (const auto &c : cases) {
        const ProcessResult result = ChildProcess::run(
            QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)}, {});
        EXPECT_EQ(result.outcome, c.outcome) << c.script;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.signal, c.signal) << c.script;
        // Success and an empty message go together: only exit code 0 counts as success, and every
        // other ending, exit 3 included, carries a message.
        EXPECT_EQ(result.succeeded(), c.exitCode == 0) << c.script;
        EXPECT_EQ(result.message.isEmpty(), c.exitCode == 0) << c.script;
    }
}

TEST_F(ChildProcessTest, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    // A shell would change each of these: the space splits, quotes vanish, $(id) substitutes, *
    // globs, ; starts a second command and the empty string disappears. The umlauts check that
    // non-ASCII bytes pass intact.
    const QStringList arguments{QStringLiteral("a b"),   QStringLiteral("\"q\""), QStringLiteral("$(id)"),
                                QStringLiteral("-rf"),   QStringLiteral("Grüße"), QStringLiteral("*"),
                                QStringLiteral("x; ls"), QStringLiteral("")};
    ChildProcess::Options options;
    options.captureOutput = true;
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("printf"), QStringList{QStringLiteral("[%s]\\n")} + arguments, options);
    ASSERT_TRUE(result.succeeded()) << result.message.toStdString();
    QString expected;
    for (const QString &argument : arguments)
        expected += QLatin1Char('[') + argument + QStringLiteral("]\n");
    EXPECT_EQ(QString::fromUtf8(result.output), expected);
}

TEST_F(ChildProcessTest, RunsInTheWorkingFolderWithoutInputOrOurDescriptors)
{
    // The spaces in the folder name check that the folder is passed as one path.
    const QString folder = env.workDir() + QStringLiteral("Ordner mit Blanks");
    QDir().mkpath(folder);
    // A descriptor of ours that is open across exec unless the layer closes it.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);

    ChildProcess::Options options;
    options.workingFolder = folder;
    options.captureOutput = true;
    options.timeoutMs = 10000;
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("pwd; cat; echo end; ls /proc/self/fd")},
        options);
    ::close(leaked);

    ASSERT_TRUE(result.succeeded()) << result.message.toStdString();
    const QStringList lines = QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The expected path is compared in canonical form, so a symbolic link in the scratch folder's
    // path does not break the check.
    EXPECT_EQ(lines[0], QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(lines[1], QStringLiteral("end")); // cat met the end of its input at once
    // The lines after "end" are descriptor numbers; the one opened above must not be among them.
    EXPECT_FALSE(lines.mid(2).contains(QString::number(leaked)));
}

TEST_F(ChildProcessTest, CapturesMoreOutputThanAPipeHolds)
{
    ChildProcess::Options options;
    options.captureOutput = true;
    options.timeoutMs = 20000;
    // Three million bytes is far more than a pipe buffer holds. run must drain the pipe while the
    // child writes; otherwise head would block and the run would reach its limit.
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("head"),
        {QStringLiteral("-c"), QStringLiteral("3000000"), QStringLiteral("/dev/zero")}, options);
    ASSERT_TRUE(result.succeeded()) << result.message.toStdString();
    EXPECT_EQ(result.output.size(), 3000000);
}

TEST_F(ChildProcessTest, OverrunEndsTheWholeProcessGroup)
{
    const QString pidFile = env.workDir() + QStringLiteral("grandchild.pid");
    ChildProcess::Options options;
    options.timeoutMs = 2000;
    options.captureOutput = true; // a grandchild holding the pipe must not keep the caller waiting
    // The script starts a background sleep, writes its pid to $1 (pidFile, because the "sh" before
    // it becomes $0), prints "started" and then sleeps past the 2000 ms limit.
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! > \"$1\"; echo started; sleep 60"),
         QStringLiteral("sh"), pidFile},
        options);

    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_TRUE(result.started());
    EXPECT_FALSE(result.succeeded());
    // The output read before the kill is kept in the result.
    EXPECT_EQ(result.output, "started\n");
    // The message states the limit in milliseconds.
    EXPECT_TRUE(result.message.contains(QStringLiteral("2000 ms"))) << result.message.toStdString();
    const QByteArray grandchild = test::readFile(pidFile).trimmed();
    ASSERT_FALSE(grandchild.isEmpty());
    // The kill is sent before run() returns; init may take a moment to reap the orphan.
    for (int i = 0; i < 500 && !processEnded(grandchild); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(processEnded(grandchild));
}

// A child that floods its output is ended once it passed the limit, long before its time is up; the
// output kept is the limit's worth. Output of exactly the limit is whole. The limit a caller does not
// set is 16 MiB.
TEST_F(ChildProcessTest, OutputBeyondTheLimitEndsTheChild)
{
    // 1 << 20 is 1048576, the limit set for the first two cases.
    constexpr qint64 mebibyte = 1 << 20;
    const struct {
        const char *script;
        std::optional<qint64> limit; // none: the default
        Outcome outcome;
        qint64 kept;
    } cases[] = {
        {"exec yes", mebibyte, Outcome::TooMuchOutput, mebibyte},
        {"exec head -c 1048576 /dev/zero", mebibyte, Outcome::Exited, mebibyte},
        {"exec head -c 16777216 /dev/zero", std::nullopt, Outcome::Exited, 16 * mebibyte},
        {"exec head -c 16777217 /dev/zero", std::nullopt, Outcome::TooMuchOutput, 16 * mebibyte},
    };
    for (const auto &c : cases) {
        ChildProcess::Options options;
        options.captureOutput = true;
        // Sixty seconds is far beyond what any of these runs needs, so the outcome depends on the
        // output alone.
        options.timeoutMs = 60000;
        if (c.limit)
            options.outputLimit = *c.limit;
        const ProcessResult result = ChildProcess::run(
            QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)}, options);
        EXPECT_EQ(result.outcome, c.outcome) << c.script << ": " << result.message.toStdString();
        EXPECT_EQ(result.output.size(), c.kept) << c.script;
        // Only the Exited cases, all of them exit 0, come with no message.
        EXPECT_EQ(result.message.isEmpty(), c.outcome == Outcome::Exited) << c.script;
    }
}

// A descendant that left the child's process group and session (setsid), or whose parent ended, is
// ended with the run all the same: when the child overruns and when it ends on its own.
TEST_F(ChildProcessTest, DescendantsThatLeftTheGroupDoNotOutliveTheRun)
{
    // The escaping process runs setsid to leave the child's group and session, writes its own pid
    // to the file named by $1, then becomes sleep 60 through exec, so that pid is the sleeping
    // process.
    const char *escape = "setsid sh -c 'echo $$ > \"$1\"; exec sleep 60' sh \"$1\"";
    const struct {
        QString script;
        Outcome outcome;
    } cases[] = {
        {QStringLiteral("%1 & sleep 60").arg(QLatin1String(escape)), Outcome::TimedOut},
        {QStringLiteral("(%1 &); sleep 60").arg(QLatin1String(escape)), Outcome::TimedOut},
        {QStringLiteral("%1 & while [ ! -s \"$1\" ]; do sleep 0.05; done").arg(QLatin1String(escape)),
         Outcome::Exited},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const QString pidFile = env.workDir() + QStringLiteral("escaped.pid");
        // Removed first, so the wait below sees this case's pid and not the previous case's.
        QFile::remove(pidFile);
        ChildProcess::Options options;
        options.timeoutMs = 2000;
        const ProcessResult result = ChildProcess::run(
            QStringLiteral("sh"), {QStringLiteral("-c"), c.script, QStringLiteral("sh"), pidFile}, options);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
        const QByteArray escaped = test::readFileOnceWritten(pidFile, 5000).trimmed();
        ASSERT_FALSE(escaped.isEmpty());
        for (int i = 0; i < 500 && !processEnded(escaped); ++i)
            QThread::msleep(10);
        EXPECT_TRUE(processEnded(escaped));
        // A survivor is killed so a failed case leaves no sleeping process behind for the next
        // cases.
        if (!processEnded(escaped))
            ::kill(pid_t(escaped.toInt()), SIGKILL);
    }
}

TEST_F(ChildProcessTest, RelativePathEntriesNeverFindAProgram)
{
    // A program lying in the working folder must not run because PATH holds "." or an empty entry.
    const QString folder = env.workDir() + QStringLiteral("medium/");
    // setPermissions makes the script executable, so only the rule on PATH entries keeps it from
    // being found.
    const QString planted = env.writeFile(QStringLiteral("medium/kv32-planted"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // ".", the relative "medium" and the empty entry between "::" are all relative entries.
    qputenv("PATH", ".:medium::" + savedPath);
    const QString savedFolder = QDir::currentPath();
    // With the current folder at work, "medium" leads to the script. The child's working folder is
    // medium/, so "." and the empty entry would lead there for the child.
    QDir::setCurrent(env.workDir());

    const QString found = ChildProcess::findProgram(QStringLiteral("kv32-planted"));
    const ProcessResult result = ChildProcess::run(QStringLiteral("kv32-planted"), {}, {folder, 1000, false});

    // Restored before the checks, so the rest of the test process runs with the original PATH and
    // folder.
    QDir::setCurrent(savedFolder);
    qputenv("PATH", savedPath);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(result.outcome, Outcome::NotStarted);
    // An absolute PATH entry still resolves, which shows findProgram has not simply stopped
    // finding programs.
    EXPECT_TRUE(ChildProcess::findProgram(QStringLiteral("sh")).endsWith(QStringLiteral("/sh")));
}

// A caller that asks to stop ends the child at once, long before its limit.
TEST_F(ChildProcessTest, ACancelEndsTheChildAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    ChildProcess::Options options;
    options.timeoutMs = 20000;
    // The callback turns true once 100 ms have passed. The result must come well within a second,
    // against a 20 s limit and a 60 s sleep.
    const ProcessResult result = ChildProcess::run(QStringLiteral("sleep"), {QStringLiteral("60")}, options,
                                                   [&] { return clock.elapsed() > 100; });
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(result.message.isEmpty());
}
