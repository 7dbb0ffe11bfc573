#include "platform/ChildProcess.h"

#include "platform/FileDescriptor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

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

void drain(Descriptor &pipe, QByteArray &output)
{
    char buffer[16384];
    while (pipe.get() >= 0) {
        const ssize_t got = ::read(pipe.get(), buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, got);
        } else if (got == 0) {
            pipe.reset();
        } else if (errno != EINTR) {
            // EAGAIN: nothing more for now. Anything else: the pipe is of no further use.
            if (errno != EAGAIN)
                pipe.reset();
            return;
        }
    }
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

    SpawnSetup setup;
    Descriptor readEnd;
    Descriptor writeEnd;
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.captureOutput) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return notStarted(QStringLiteral("Das Programm %1 konnte nicht gestartet werden: %2.")
                                  .arg(program, reason(errno)));
        readEnd.reset(fds[0]);
        writeEnd.reset(fds[1]);
        ::posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDOUT_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray folder = QFile::encodeName(options.workingFolder);
    if (!folder.isEmpty())
        ::posix_spawn_file_actions_addchdir_np(&setup.actions, folder.constData());
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // A session of its own: no controlling terminal to prompt on, and one process group to end whole.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ::posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    ::posix_spawnattr_setflags(&setup.attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, encodedPath.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
    writeEnd.reset();
    if (spawnError != 0)
        return notStarted(QStringLiteral("Das Programm %1 konnte nicht gestartet werden: %2.")
                              .arg(program, reason(spawnError)));

    if (readEnd.get() >= 0)
        ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    Descriptor ended(int(::syscall(SYS_pidfd_open, pid, 0)));

    ProcessResult result;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    bool reaped = false;
    bool overran = false;
    bool stopped = false;
    while (!reaped) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            reaped = done == pid;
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
        if (::poll(watched, count, waitMs) > 0 && readEnd.get() >= 0)
            drain(readEnd, result.output);
    }

    if (overran || stopped) {
        ::kill(-pid, SIGKILL);
        reaped = waitBlocking(pid, status) == pid;
    }
    drain(readEnd, result.output);

    if (stopped) {
        result.outcome = ProcessResult::Outcome::Cancelled;
        result.message = QStringLiteral("Das Programm %1 wurde abgebrochen.").arg(program);
    } else if (overran) {
        result.outcome = ProcessResult::Outcome::TimedOut;
        result.message = QStringLiteral("Das Programm %1 lief länger als %2 ms und wurde beendet.")
                             .arg(program)
                             .arg(options.timeoutMs);
    } else if (reaped && WIFEXITED(status)) {
        result.outcome = ProcessResult::Outcome::Exited;
        result.exitCode = WEXITSTATUS(status);
        if (result.exitCode != 0)
            result.message = QStringLiteral("Das Programm %1 endete mit dem Fehlercode %2.")
                                 .arg(program)
                                 .arg(result.exitCode);
    } else {
        result.outcome = ProcessResult::Outcome::Signalled;
        result.signal = reaped && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.message = QStringLiteral("Das Programm %1 wurde durch das Signal %2 beendet.")
                             .arg(program)
                             .arg(result.signal);
    }
    return result;
}

} // namespace kv
