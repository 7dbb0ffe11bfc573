#pragma once

#include "controls/TToolbarButton97.h"

namespace kv {

// One of the ten buttons of a data navigator; it knows its place in the row.
class TNavButton : public TToolbarButton97 {
    Q_OBJECT

public:
    TNavButton(int index, QWidget *parent);

    int index() const { return m_index; }

private:
    int m_index;
};

} // namespace kv
