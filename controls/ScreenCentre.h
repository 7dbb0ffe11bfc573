#pragma once

class QWidget;

namespace kv {

// Places a top-level window in the middle of the screen it is on (the primary one before it is shown),
// as forms designed to open centred on the screen do; the window manager may still move it.
void centreOnScreen(QWidget *window);

} // namespace kv
