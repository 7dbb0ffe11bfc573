#pragma once

namespace kv::processGuard {

// The process that stands between us and a program we run, so that nothing the program starts outlives
// it: the guard leads a session of its own, is the subreaper of everything below it (a grandchild that
// leaves the program's process group or session, or whose parent ends, becomes the guard's child and
// not init's), runs the program as its child in a process group of its own, and once the program ends,
// or the control descriptor closes or is written to (a time limit, a cancel, our own end), kills the
// program and every process that descends from it, reaps them, reports and ends.
//
// Everything here runs in a child just forked from a process with many threads: only calls that are
// safe after fork are made (system calls, no memory allocation, no locks).

// What the guard writes to the status descriptor before it ends.
struct Report {
    int ended = 0;      // 1: waitStatus is the program's own end
    int waitStatus = 0; // as waitpid() gives it
};

struct Program {
    const char *path;      // the program file
    char *const *argv;     // its argument vector, null-terminated
    char *const *envp;     // its environment
    const char *folder;    // its current folder, or null for ours
    int highestDescriptor; // the highest descriptor that may be open in the guard
};

struct Descriptors {
    int control;   // read end: closing or writing the other end ends the program
    int status;    // write end: receives the Report
    int execError; // write end, close-on-exec in the program: receives errno when it cannot start
    int output;    // write end: the program's standard output, or -1 for /dev/null
};

// The guard's whole life, in the child of fork(); never returns.
[[noreturn]] void run(const Program &program, Descriptors descriptors) noexcept;

} // namespace kv::processGuard
