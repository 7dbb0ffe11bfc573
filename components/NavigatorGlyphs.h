#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace kv {

// The tool-bar navigator's default pictures "MYBMPFIRST" ... "MYBMPBOOKMARK": 20 by 20 pixels in the 16
// colours of the old palette, drawn when asked for, on a magenta ground that the buttons take as
// transparent (the bottom-left pixel).
class NavigatorGlyphs {
public:
    static QStringList names();
    // kv::Error "Ressource <name> nicht gefunden" for a name that is none of the eleven.
    static QPixmap picture(const QString &resourceName);
};

} // namespace kv
