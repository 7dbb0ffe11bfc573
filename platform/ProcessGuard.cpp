#include "platform/ProcessGuard.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::processGuard {
namespace {

// Where the guard keeps its descriptors once it has closed every other one.
constexpr int controlFd = 3;
constexpr int statusFd = 4;
constexpr int execErrorFd = 5;
constexpr int outputFd = 6;
constexpr int firstFreeFd = 7;

// Without a descriptor that reports the program's end, the guard looks every few milliseconds.
constexpr int fallbackSliceMs = 10;
// How long the guard goes on killing what will not die (another user's program started below it).
constexpr long killDeadlineMs = 2000;

void writeAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

long nowMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void closeFrom(int first, int highest)
{
    if (::syscall(SYS_close_range, unsigned(first), ~0U, 0U) == 0)
        return;
    for (int fd = first; fd <= highest; ++fd)
        ::close(fd);
}

// Puts the four descriptors at their fixed places and the standard ones on /dev/null, and closes every
// other descriptor: one inherited from another thread's pipe would keep that pipe open.
void placeDescriptors(const Descriptors &given, int highest)
{
    int moved[4] = {given.control, given.status, given.execError, given.output};
    for (int &fd : moved) {
        // Above the fixed places, so that placing one never overwrites another.
        if (fd >= 0 && (fd = ::fcntl(fd, F_DUPFD, firstFreeFd + 3)) < 0)
            ::_exit(127);
    }
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int standard = 0; standard < 3; ++standard)
        ::dup2(nothing, standard);
    for (int i = 0; i < 4; ++i) {
        if (moved[i] >= 0)
            ::dup2(moved[i], controlFd + i);
    }
    closeFrom(firstFreeFd, highest);
}

void defaultSignals()
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void startProgram(const Program &program, bool output)
{
    ::setpgid(0, 0);
    // Should the guard itself be killed, the program goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (output)
        ::dup2(outputFd, STDOUT_FILENO);
    ::close(controlFd);
    ::close(statusFd);
    ::close(outputFd);
    ::fcntl(execErrorFd, F_SETFD, FD_CLOEXEC);
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    if (program.folder == nullptr || ::chdir(program.folder) == 0)
        ::execve(program.path, program.argv, program.envp);
    const int error = errno;
    writeAll(execErrorFd, &error, sizeof error);
    ::_exit(127);
}

// "/proc/<pid>/stat" into path (room for 32 characters).
void statPath(long pid, char *path)
{
    char digits[20];
    int count = 0;
    for (long rest = pid; rest > 0; rest /= 10)
        digits[count++] = char('0' + rest % 10);
    int at = 0;
    for (const char *head = "/proc/"; *head != '\0';)
        path[at++] = *head++;
    while (count > 0)
        path[at++] = digits[--count];
    for (const char *tail = "/stat"; *tail != '\0';)
        path[at++] = *tail++;
    path[at] = '\0';
}

// Calls found(pid) for every child of the guard.
template <class Found> void forEachChild(Found found)
{
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        long pid = 0;
        bool digits = false;
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] >= '0' && buffer[i] <= '9') {
                    pid = pid * 10 + (buffer[i] - '0');
                    digits = true;
                } else if (digits) {
                    found(pid_t(pid));
                    pid = 0;
                    digits = false;
                }
            }
        }
        if (digits)
            found(pid_t(pid));
        ::close(fd);
        return;
    }
    // A kernel without the list of children: every process whose parent is the guard, from /proc.
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    const pid_t self = ::getpid();
    alignas(dirent64) char entries[8192];
    long got;
    while ((got = ::syscall(SYS_getdents64, proc, entries, sizeof entries)) > 0) {
        for (long offset = 0; offset < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + offset);
            offset += entry->d_reclen;
            long pid = 0;
            const char *c = entry->d_name;
            for (; *c >= '0' && *c <= '9'; ++c)
                pid = pid * 10 + (*c - '0');
            if (*c != '\0' || pid <= 0)
                continue;
            char path[32];
            statPath(pid, path);
            const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
            if (stat < 0)
                continue;
            char text[512];
            const ssize_t length = ::read(stat, text, sizeof text - 1);
            ::close(stat);
            if (length <= 0)
                continue;
            // "pid (name) state ppid ...": the name may hold anything, so read after its last ")".
            ssize_t nameEnd = length - 1;
            while (nameEnd >= 0 && text[nameEnd] != ')')
                --nameEnd;
            ssize_t i = nameEnd + 4; // ") S " then the parent
            long parent = 0;
            for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
                parent = parent * 10 + (text[i] - '0');
            if (nameEnd >= 0 && parent == self)
                found(pid_t(pid));
        }
    }
    ::close(proc);
}

// Kills the program's group and every process below the guard until none is left, reaping them all.
void endEverything(pid_t program, Report &report)
{
    ::kill(-program, SIGKILL);
    const long deadline = nowMs() + killDeadlineMs;
    for (;;) {
        int status = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0 || (reaped < 0 && errno == EINTR)) {
            if (reaped == program && !report.ended)
                report.waitStatus = status;
        }
        // No child is left, so nothing below the guard lives: an orphan would have become its child.
        if (reaped < 0 && errno == ECHILD)
            return;
        forEachChild([](pid_t child) { ::kill(child, SIGKILL); });
        if (nowMs() > deadline)
            return;
        const timespec pause = {0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace

void run(const Program &program, Descriptors descriptors) noexcept
{
    defaultSignals();
    const bool output = descriptors.output >= 0;
    placeDescriptors(descriptors, program.highestDescriptor);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // A caller that is gone must not end the guard before it has ended the program.
    ::sigaction(SIGPIPE, &ignore, nullptr);
    // No terminal to prompt on, for the guard or anything below it.
    ::setsid();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    const pid_t child = ::fork();
    if (child == 0)
        startProgram(program, output);
    Report report;
    if (child < 0) {
        const int error = errno;
        writeAll(execErrorFd, &error, sizeof error);
        writeAll(statusFd, &report, sizeof report);
        ::_exit(0);
    }
    // Only the program holds these now: their ends show when it started and when its output ends.
    ::close(execErrorFd);
    ::close(outputFd);

    const int ended = int(::syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        int status = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0 || (reaped < 0 && errno == EINTR)) {
            if (reaped == child) {
                report.ended = 1;
                report.waitStatus = status;
            }
        }
        if (report.ended)
            break;
        pollfd watched[2] = {{controlFd, POLLIN, 0}, {ended, POLLIN, 0}};
        const int ready = ::poll(watched, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : fallbackSliceMs);
        // Written to or closed: the caller wants the program ended (or is gone itself).
        if (ready > 0 && watched[0].revents != 0)
            break;
    }
    endEverything(child, report);
    writeAll(statusFd, &report, sizeof report);
    ::_exit(0);
}

} // namespace kv::processGuard
