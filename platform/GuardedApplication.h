#pragma once

#include <QApplication>

namespace kv {

// The application object of our programs. A failure that reaches the event loop (a handler run by a
// click, a key or a timer that did not catch its kv::Error) is shown in the error box captioned with the
// application title and the program goes on; a silent kv::Abort ends only the operation.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace kv
