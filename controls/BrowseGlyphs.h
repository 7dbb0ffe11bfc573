#pragma once

#include <QIcon>

namespace kv {

// The small pictures of our browse buttons, drawn for this project: a sheet of paper for files, a
// folder for folders.
class BrowseGlyphs {
public:
    static QIcon file();
    static QIcon folder();
};

} // namespace kv
