#pragma once

#include <functional>

namespace kv {

// Runs a step the user started in a control (a click in a grid, leaving an edit). Qt's event loop must
// never see an exception, so this is where a failure ends: kv::Error and other exceptions reach the
// application's error box with their message, kv::Abort ends the step without one. False when the step
// failed.
bool runUserAction(const std::function<void()> &step);

} // namespace kv
