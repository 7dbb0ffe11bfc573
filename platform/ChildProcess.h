#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// How a child process run ended.
struct ProcessResult {
    enum class Outcome {
        NotStarted,    // the program was not found or could not be executed
        Exited,        // it ended on its own; exitCode holds its code
        Signalled,     // a signal it did not get from us ended it; signal holds its number
        TimedOut,      // it overran the limit and was killed together with everything it started
        Cancelled,     // the caller asked to stop it; it was killed together with everything it started
        TooMuchOutput, // it wrote more than the output limit; killed so, output holds the limit's worth
    };

    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    int signal = 0;
    QByteArray output; // standard output, when it was asked for
    QString message;   // German, empty after an exit with code 0

    bool started() const { return outcome != Outcome::NotStarted; }
    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// Runs programs as child processes from an argument vector, never through a shell: outside text in an
// argument stays one argument. The child gets no standard input, no terminal (it runs in a session of
// its own, so it cannot prompt) and no descriptor of ours besides standard output and error, which go to
// /dev/null unless the output is captured. Nothing the child starts outlives the run: a guard process
// between us and the child (processGuard) kills every descendant, also one that left the child's process
// group or session, when the child ends, overruns, floods its output or is cancelled. Safe to call from
// any thread; it blocks until the child ends or the limit passes.
class ChildProcess {
public:
    struct Options {
        QString workingFolder; // empty: the caller's current folder
        int timeoutMs = -1;    // negative: wait without limit
        bool captureOutput = false;
        // The most of the output kept; a child that writes more is ended (TooMuchOutput).
        qint64 outputLimit = 16 * 1024 * 1024;
    };

    // A program name without "/" is looked up in the absolute folders of PATH only, so a relative PATH
    // entry never runs a program lying in the working folder (which may be a scanned medium).
    // cancelled, when given, is asked every few milliseconds while the child runs; true ends it at once
    // (a cancelled scan).
    static ProcessResult run(const QString &program, const QStringList &arguments, const Options &options,
                             const std::function<bool()> &cancelled = {});

    // The full path run() would start, or empty when there is none.
    static QString findProgram(const QString &program);
};

} // namespace kv
