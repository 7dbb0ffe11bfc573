#pragma once

class QDialog;
class QPushButton;
class QWidget;

namespace kv {

// Dialogs placed at fixed pixel positions were designed for a narrower font than the desktop's. This
// widens every caption-bearing control to its text, moves the columns to its right along so that
// nothing overlaps, and grows the group boxes, panels and the window to hold them. Columns stay aligned:
// controls that started at the same left edge move by the same amount.
void fitFixedLayout(QWidget &window);

// A fixed-size dialog fitted so, with a system menu only, centred on the screen, whose hidden cancel
// button answers Esc; F1 opens the help topic.
void fixDialog(QDialog &dialog, QPushButton *cancelButton, int helpContext);

} // namespace kv
