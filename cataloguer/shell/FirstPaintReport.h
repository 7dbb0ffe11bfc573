#pragma once

class QWidget;

namespace kv {

// For timing the program's start from outside: when the environment holds KV32_QUIT_AFTER_FIRST_PAINT,
// the first time the window has been painted the program writes one line to standard output, the
// monotonic clock in nanoseconds and its peak resident memory so far in KiB, and then ends as it does
// when its event loop is left. Without the variable nothing is watched.
void quitAfterFirstPaintWhenAsked(QWidget &window);

} // namespace kv
