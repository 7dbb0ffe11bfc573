#include "installation/TextFit.h"

#include <QFontMetrics>

namespace kv {

int stretchToFit(const QFont &font, const QString &text, int room)
{
    // Measured at each step: a face's widths do not shrink in proportion with its stretch.
    QFont narrower = font;
    int stretch = 100;
    for (; stretch > 50; --stretch) {
        narrower.setStretch(stretch);
        if (QFontMetrics(narrower).horizontalAdvance(text) <= room)
            break;
    }
    return stretch;
}

} // namespace kv
