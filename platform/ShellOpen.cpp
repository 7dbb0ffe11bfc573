#include "platform/ShellOpen.h"

#include "platform/StoredFileName.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace kv::shell {
namespace {

// xdg-open without a desktop session runs the browser in the foreground; after this long the program is
// taken as started and left running on its own.
constexpr int handOverMilliseconds = 2000;

// At least two letters, so that a DOS drive letter is never taken for a scheme.
bool hasScheme(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(target).hasMatch();
}

QString openerProgram()
{
    const QString replaced = qEnvironmentVariable("KV32_SHELL_OPENER");
    if (!replaced.isEmpty())
        return replaced;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// xdg-open's exit codes: 1 syntax, 2 file missing, 3 no tool, 4 action failed, 5 no permission.
int fromExitCode(int code)
{
    switch (code) {
    case 0:
        return Opened;
    case 2:
        return FileNotFound;
    case 5:
        return AccessDenied;
    default:
        return NoAssociation;
    }
}

bool isFolder(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
}

// What the opener gets: an address as it is, a plain path made absolute (so that a name beginning with
// "-" can never pass for an option), as the bytes of its name (names that are not UTF-8 included).
// Empty when the target is a local file that does not exist.
QByteArray openerArgument(const QString &target, const QByteArray &workingFolder)
{
    if (hasScheme(target))
        return target.toUtf8();
    QByteArray path = storedFileName::toNative(target);
    if (!path.startsWith('/')) {
        QByteArray base = workingFolder.isEmpty() ? currentFolder() : workingFolder;
        if (!base.endsWith('/'))
            base += '/';
        path.prepend(base);
    }
    if (::access(path.constData(), F_OK) != 0)
        return {};
    return path;
}

int openWithDesktopService(const QByteArray &argument)
{
    const QUrl url = argument.startsWith('/') ? QUrl::fromEncoded("file://" + argument.toPercentEncoding("/"))
                                              : QUrl(QString::fromUtf8(argument));
    return QDesktopServices::openUrl(url) ? Opened : OpenerMissing;
}

// Starts the opener on one argument in a working folder (bytes, so that every name arrives as it is on
// disk), with no input and its output dropped; its process id, or 0 when it could not be started.
pid_t startOpener(const QString &program, QByteArray argument, const QByteArray &workingFolder)
{
    QByteArray path = QFile::encodeName(program);
    char *argv[] = {path.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.isEmpty())
        ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.constData());
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&attributes, &allSignals);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : 0;
}

// An opener that runs on is waited for by a thread of its own, so its end leaves no zombie behind.
void reapWhenItEnds(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The opener's result once it has ended, or Opened when it is still busy after the hand-over time.
int resultOf(pid_t pid)
{
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? fromExitCode(WEXITSTATUS(status)) : NoAssociation;
        if (done < 0 && errno != EINTR)
            return NoAssociation;
        if (clock.elapsed() >= handOverMilliseconds) {
            reapWhenItEnds(pid);
            return Opened;
        }
        QThread::msleep(10);
    }
}

} // namespace

int shellOpen(const QString &target, const QString &workingFolder)
{
    if (target.isEmpty())
        return FileNotFound;
    const QByteArray folder = storedFileName::toNative(workingFolder);
    if (!folder.isEmpty() && !isFolder(folder))
        return PathNotFound;

    const QByteArray argument = openerArgument(target, folder);
    if (argument.isEmpty())
        return FileNotFound;

    const QString program = openerProgram();
    if (program.isEmpty())
        return openWithDesktopService(argument);
    const pid_t opener = startOpener(program, argument, folder);
    return opener == 0 ? OpenerMissing : resultOf(opener);
}

int shellOpenWithoutWaiting(const QString &target)
{
    if (target.isEmpty())
        return FileNotFound;
    const QByteArray argument = openerArgument(target, QByteArray());
    if (argument.isEmpty())
        return FileNotFound;
    const QString program = openerProgram();
    if (program.isEmpty())
        return openWithDesktopService(argument);
    const pid_t opener = startOpener(program, argument, QByteArray());
    if (opener == 0)
        return OpenerMissing;
    reapWhenItEnds(opener);
    return Opened;
}

} // namespace kv::shell
