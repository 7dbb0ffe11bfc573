#pragma once

#include <QString>

#include <functional>

class QApplication;

namespace kv {

// What every one of our programs does right after its QApplication exists: German texts for Qt's own
// buttons and dialogs, the private temporary folder, and a clean quit on SIGTERM, SIGINT and SIGHUP so
// that a session logout or a closed terminal never leaves tables half written or open.
void prepareApplication(QApplication &app);

// The application title captions notices and the task-bar entry. Until a program sets it, it is the
// base name of the program file, so a box shown that early is captioned with it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// True once the session has asked the program to end (SIGTERM, SIGINT, SIGHUP): windows then close without
// asking the user anything, as there is nobody left to answer.
bool sessionEnding();

// Holds the end of the session while it lives: work that must finish before the program ends (a
// running scan writes its last records). When the session ends, the stop request of every hold runs on
// the main thread at once; the windows close and the program quits when the last hold is gone (at
// once when there is none). A hold made while the session is ending hears its stop request right away.
// Make and destroy holds on the main thread.
class SessionEndHold {
public:
    explicit SessionEndHold(std::function<void()> stopRequest);
    ~SessionEndHold();
    SessionEndHold(const SessionEndHold &) = delete;
    SessionEndHold &operator=(const SessionEndHold &) = delete;

    void requestStop() const;

private:
    std::function<void()> m_stopRequest;
};

} // namespace kv
