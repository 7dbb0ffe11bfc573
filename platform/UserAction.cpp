/*
 * Runs the step in one try block whose handlers are tried in order, so Abort ends silently, while
 * kv::Error and std::exception each put their message in an application error box.
 */
#include "platform/UserAction.h"

#include "platform/DialogService.h"
#include "platform/Error.h"

namespace kv {

bool runUserAction(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const Abort &) {
    } catch (const Error &error) {
        dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
    } catch (const std::exception &error) {
        dialogs().showBox(MessageBoxKind::ApplicationError, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace kv
