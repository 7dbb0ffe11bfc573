#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>

// Appends one line to the log file while the setting CreateLogFile is on: the local date and time in the
// German short date and long time format ("24.12.2024 13:05:09"), a blank, the message (its control
// characters made visible, see kv::log::visible), CR LF. Calls from the main thread and the scan workers
// are serialised, so lines never interleave. A line that cannot be written is dropped (with a warning on
// standard error): callers log from inside their own error handlers, and a failing log must not end their
// remaining steps.
void WriteLog(const QString &message);

// The setting CreateLogFile: the settings set it when they are read or stored; off until then.
extern std::atomic<bool> CreateLogFile;

namespace kv::log {

// ProgramDir + "kv32.log". UTF-8 text, never truncated or rotated by the program.
QString fileName();
// The message with each control character in a visible form, so that one entry stays one line whatever
// names it holds: C0 characters and DEL as their control pictures (U+2400 to U+241F, U+2421: a line feed
// is "␊"), C1 characters and the Unicode line and paragraph separators as "<U+0085>".
QString visible(const QString &message);
// The line WriteLog writes, without its line end.
QString line(const QDateTime &when, const QString &message);

} // namespace kv::log
