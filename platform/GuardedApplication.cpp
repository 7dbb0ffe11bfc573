/*
 * Runs every event delivery inside runUserAction; handled stays false if the delivery throws out
 * of the lambda.
 */
#include "platform/GuardedApplication.h"

#include "platform/UserAction.h"

namespace kv {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runUserAction([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace kv
