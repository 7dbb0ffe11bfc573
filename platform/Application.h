#pragma once

#include <QString>

class QApplication;

namespace kv {

// What every one of our programs does right after its QApplication exists: German texts for Qt's own
// buttons and dialogs, the private temporary folder, and a clean quit on SIGTERM/SIGINT so that a
// session logout never leaves tables half written.
void prepareApplication(QApplication &app);

// The application title captions notices and the task-bar entry. Until a program sets it, it is the
// base name of the program file, so a box shown that early is captioned with it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// True once the session has asked the program to end (SIGTERM, SIGINT): windows then close without
// asking the user anything, as there is nobody left to answer.
bool sessionEnding();

} // namespace kv
