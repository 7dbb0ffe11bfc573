#include "platform/ChildProcess.h"

#include "platform/FileDescriptor.h"
#include "platform/ProcessGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kv {
namespace {

// Without a descriptor that reports the child's end, the wait falls back to looking every few
// milliseconds.
constexpr int fallbackSliceMs = 10;
// How often a caller's cancel request is asked while the child runs.
constexpr int cancelSliceMs = 20;
// The most read from a child's output in one go: a child that writes without pause still lets the wait
// see its limit.
constexpr qint64 drainSliceBytes = 1 << 20;

QString reason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("Datei oder Ordner nicht gefunden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case ENOEXEC:
        return QStringLiteral("kein ausführbares Programm");
    case ENOTDIR:
        return QStringLiteral("kein Ordner");
    case ENOMEM:
    case EAGAIN:
        return QStringLiteral("zu wenig Systemressourcen");
    default:
        return QStringLiteral("Systemfehler %1").arg(error);
    }
}

ProcessResult notStarted(const QString &message)
{
    ProcessResult result;
    result.message = message;
    return result;
}

enum class Drained {
    More,     // a slice was read; the pipe may hold more
    Waiting,  // the pipe holds nothing now
    Closed,   // every writer is gone
    Overflow, // the output passed the limit: it is cut there and nothing more is read
};

// Reads what the pipe holds now, at most a slice per call so that the wait keeps its time.
Drained drain(Descriptor &pipe, QByteArray &output, qint64 limit)
{
    char buffer[65536];
    qint64 read = 0;
    while (pipe.get() >= 0 && read < drainSliceBytes) {
        // One byte more than the limit allows tells an overflow from output of exactly the limit.
        const qint64 room = std::max<qint64>(1, limit - output.size() + 1);
        const ssize_t got = ::read(pipe.get(), buffer, size_t(std::min<qint64>(sizeof buffer, room)));
        if (got > 0) {
            output.append(buffer, got);
            read += got;
            if (output.size() > limit) {
                output.truncate(limit);
                pipe.reset();
                return Drained::Overflow;
            }
        } else if (got == 0) {
            pipe.reset();
        } else if (errno != EINTR) {
            // EAGAIN: nothing more for now. Anything else: the pipe is of no further use.
            if (errno != EAGAIN)
                pipe.reset();
            return Drained::Waiting;
        }
    }
    return pipe.get() >= 0 ? Drained::More : Drained::Closed;
}

// A pipe whose ends do not reach the programs we start (close-on-exec).
bool makePipe(Descriptor &readEnd, Descriptor &writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

int highestDescriptor()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > 1 << 20)
        return 1 << 16;
    return int(limit.rlim_cur) - 1;
}

pid_t waitBlocking(pid_t pid, int &status)
{
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    return reaped;
}

} // namespace

QString ChildProcess::findProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    const auto runnable = [](const QFileInfo &info) { return info.isFile() && info.isExecutable(); };
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return runnable(info) ? info.absoluteFilePath() : QString();
    }
    QString searchPath = qEnvironmentVariable("PATH");
    if (searchPath.isEmpty())
        searchPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    for (const QString &folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!folder.startsWith(QLatin1Char('/')))
            continue;
        const QFileInfo info(folder + QLatin1Char('/') + program);
        if (runnable(info))
            return info.absoluteFilePath();
    }
    return {};
}

ProcessResult ChildProcess::run(const QString &program, const QStringList &arguments, const Options &options,
                                const std::function<bool()> &cancelled)
{
    const QString path = findProgram(program);
    if (path.isEmpty())
        return notStarted(QStringLiteral("Das Programm %1 wurde nicht gefunden.").arg(program));

    const QByteArray encodedPath = QFile::encodeName(path);
    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const QByteArray folder = QFile::encodeName(options.workingFolder);
    Descriptor controlRead, controlWrite, statusRead, statusWrite, execErrorRead, execErrorWrite;
    Descriptor readEnd, writeEnd;
    if (!makePipe(controlRead, controlWrite) || !makePipe(statusRead, statusWrite) ||
        !makePipe(execErrorRead, execErrorWrite) || (options.captureOutput && !makePipe(readEnd, writeEnd)))
        return notStarted(
            QStringLiteral("Das Programm %1 konnte nicht gestartet werden: %2.").arg(program, reason(errno)));
    const processGuard::Program guarded{encodedPath.constData(), argv.data(), environ,
                                        folder.isEmpty() ? nullptr : folder.constData(), highestDescriptor()};
    const processGuard::Descriptors descriptors{controlRead.get(), statusWrite.get(), execErrorWrite.get(),
                                                writeEnd.get()};
    const pid_t guard = ::fork();
    if (guard == 0)
        processGuard::run(guarded, descriptors);
    const int forkError = errno;
    controlRead.reset();
    statusWrite.reset();
    execErrorWrite.reset();
    writeEnd.reset();
    if (guard < 0)
        return notStarted(QStringLiteral("Das Programm %1 konnte nicht gestartet werden: %2.")
                              .arg(program, reason(forkError)));

    // The program's start: errno when it failed, the end of the pipe when the program runs.
    int startError = 0;
    ssize_t got;
    do {
        got = ::read(execErrorRead.get(), &startError, sizeof startError);
    } while (got < 0 && errno == EINTR);
    execErrorRead.reset();
    int status = 0;
    if (got == ssize_t(sizeof startError)) {
        waitBlocking(guard, status);
        return notStarted(QStringLiteral("Das Programm %1 konnte nicht gestartet werden: %2.")
                              .arg(program, reason(startError)));
    }

    if (readEnd.get() >= 0)
        ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    Descriptor ended(int(::syscall(SYS_pidfd_open, guard, 0)));

    ProcessResult result;
    QElapsedTimer clock;
    clock.start();
    bool reaped = false;
    bool overran = false;
    bool stopped = false;
    bool overflowed = false;
    while (!reaped) {
        const pid_t done = ::waitpid(guard, &status, WNOHANG);
        if (done == guard || (done < 0 && errno != EINTR)) {
            reaped = done == guard;
            break;
        }
        int waitMs = -1;
        if (options.timeoutMs >= 0) {
            waitMs = int(std::max<qint64>(0, options.timeoutMs - clock.elapsed()));
            if (waitMs == 0) {
                overran = true;
                break;
            }
        }
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
        if (ended.get() < 0)
            waitMs = waitMs < 0 ? fallbackSliceMs : std::min(waitMs, fallbackSliceMs);
        if (cancelled)
            waitMs = waitMs < 0 ? cancelSliceMs : std::min(waitMs, cancelSliceMs);
        pollfd watched[2];
        nfds_t count = 0;
        if (ended.get() >= 0)
            watched[count++] = {ended.get(), POLLIN, 0};
        if (readEnd.get() >= 0)
            watched[count++] = {readEnd.get(), POLLIN, 0};
        if (::poll(watched, count, waitMs) > 0 && readEnd.get() >= 0 &&
            drain(readEnd, result.output, options.outputLimit) == Drained::Overflow) {
            overflowed = true;
            break;
        }
    }

    // Closing the control pipe tells the guard to end the program and everything it started.
    controlWrite.reset();
    if (!reaped)
        waitBlocking(guard, status);
    // What is left in the pipe; a writer that could not be ended may hold it: what it wrote so far counts.
    Drained rest = Drained::More;
    while (!overflowed && rest == Drained::More) {
        rest = drain(readEnd, result.output, options.outputLimit);
        overflowed = rest == Drained::Overflow;
    }
    processGuard::Report report;
    do {
        got = ::read(statusRead.get(), &report, sizeof report);
    } while (got < 0 && errno == EINTR);
    const bool exited = got == ssize_t(sizeof report) && report.ended;
    status = report.waitStatus;

    if (stopped) {
        result.outcome = ProcessResult::Outcome::Cancelled;
        result.message = QStringLiteral("Das Programm %1 wurde abgebrochen.").arg(program);
    } else if (overflowed) {
        result.outcome = ProcessResult::Outcome::TooMuchOutput;
        result.message = QStringLiteral("Das Programm %1 gab mehr als %2 Bytes aus und wurde beendet.")
                             .arg(program)
                             .arg(options.outputLimit);
    } else if (overran) {
        result.outcome = ProcessResult::Outcome::TimedOut;
        result.message = QStringLiteral("Das Programm %1 lief länger als %2 ms und wurde beendet.")
                             .arg(program)
                             .arg(options.timeoutMs);
    } else if (exited && WIFEXITED(status)) {
        result.outcome = ProcessResult::Outcome::Exited;
        result.exitCode = WEXITSTATUS(status);
        if (result.exitCode != 0)
            result.message = QStringLiteral("Das Programm %1 endete mit dem Fehlercode %2.")
                                 .arg(program)
                                 .arg(result.exitCode);
    } else {
        result.outcome = ProcessResult::Outcome::Signalled;
        result.signal = exited && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.message = QStringLiteral("Das Programm %1 wurde durch das Signal %2 beendet.")
                             .arg(program)
                             .arg(result.signal);
    }
    return result;
}

} // namespace kv
