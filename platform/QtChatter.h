#pragma once

#include <QString>
#include <QtGlobal>

// Qt says a few things on standard error in every run without a screen that tell nobody anything: the
// screenless platforms cannot do some window operations ("This plugin does not support
// propagateSizeHints()"), and without XDG_RUNTIME_DIR (under cron) Qt names the folder it takes instead,
// which our programs do not use. A script reads a program's standard error for the program's own words,
// so these go. Every other message of Qt (a display that does not answer, a font or a file Qt cannot
// read, any critical or fatal message) is passed on as Qt would say it.
namespace kv::qtChatter {

// Whether a message of Qt is one of those that tell nothing.
bool isChatter(QtMsgType type, const char *category, const QString &text);
// For the rest of the run Qt's messages go to the handler in place before, the chatter left out.
void leaveOut();

} // namespace kv::qtChatter
