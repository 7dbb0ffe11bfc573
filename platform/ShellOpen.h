#pragma once

#include <QString>

// The shell's "open": hands a file or an address to the program the desktop has registered for it.
// Results follow the old shell convention, so callers keep the test "a result below 33 is a failure":
//   0   the opener could not be started at all (no opener program and no desktop service)
//   2   the target is a local file that does not exist
//   3   the working folder does not exist
//   5   the opener reported that access was denied
//   31  the opener found no program for the target, or its opening failed
//   42  the target was handed over (the opener succeeded or is still busy starting the program)
// The target is passed as one argument to the opener (never through a shell); a text without an address
// scheme ("http:", "mailto:", "file:", ...) is taken as a file path, relative to the working folder
// when one is given. Paths are in the stored form of platform/StoredFileName: a name that is not UTF-8
// is looked up and handed over as its very bytes. The variable KV32_SHELL_OPENER names a program that
// replaces xdg-open.
namespace kv::shell {

constexpr int OpenerMissing = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int NoAssociation = 31;
constexpr int Opened = 42;

int shellOpen(const QString &target, const QString &workingFolder = QString());

// The same hand-over for callers that do not examine the result (help pages, links): the opener is
// started on its own and never waited for, so the window never stops while it starts a browser. Gives
// FileNotFound for a missing local file, OpenerMissing when nothing could be started, Opened otherwise.
int shellOpenWithoutWaiting(const QString &target);

} // namespace kv::shell
