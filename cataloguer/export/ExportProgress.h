#pragma once

#include <functional>

namespace kv {

// What an export tells its caller while it runs. Both may be empty.
struct ExportProgress {
    std::function<void()> beforeRecord;       // before each record: the window may repaint
    std::function<void(int done)> recordDone; // after each record, with the number written so far
};

} // namespace kv
