#pragma once

#include "controls/ControlTypes.h"

#include <QString>
#include <optional>

namespace kv {

// One column of a data grid, bound to the field of that name (a name the data set lacks gives an empty
// column).
struct GridColumn {
    QString fieldName;
    int width = -1;                           // pixels; -1: from the field's width and the title
    std::optional<ctl::TAlignment> alignment; // none: numbers to the right, the rest to the left
    ctl::TAlignment titleAlignment = ctl::taLeftJustify;
    QString title; // empty: the field's display label
};

} // namespace kv
