#pragma once

class QWidget;

namespace kv {

// Dialogs placed at fixed pixel positions were designed for a narrower font than the desktop's. This
// widens every caption-bearing control to its text, moves the columns to its right along so that
// nothing overlaps, and grows the group boxes, panels and the window to hold them. Columns stay aligned:
// controls that started at the same left edge move by the same amount.
void fitFixedLayout(QWidget &window);

} // namespace kv
