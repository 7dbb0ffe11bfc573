#include "platform/GuardedApplication.h"

#include "platform/DialogService.h"
#include "platform/Error.h"

#include <exception>

namespace kv {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Abort &) {
    } catch (const Error &error) {
        dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
    } catch (const std::exception &error) {
        dialogs().showBox(MessageBoxKind::ApplicationError, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace kv
