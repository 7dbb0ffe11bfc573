/*
 * Only stores the index; all behaviour comes from the flat tool-bar button.
 */
#include "controls/TNavButton.h"

namespace kv {

TNavButton::TNavButton(int index, QWidget *parent) : TToolbarButton97(parent), m_index(index) {}

} // namespace kv
