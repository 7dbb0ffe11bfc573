#pragma once

#include <QStringList>

namespace kv {

// The items the category, status and medium boxes offer before (or without) a list file.
class BuiltInLists {
public:
    // Categories of the record editor.
    static const QStringList &categories();
    // Categories of the media search: those of the record editor without the newer media kinds.
    static const QStringList &searchCategories();
    // States, the same in the record editor and the media search.
    static const QStringList &states();
    // The 26 medium kinds of the record editor and the media search.
    static const QStringList &mediumKinds();
};

} // namespace kv
