#pragma once

#include <QFont>
#include <QString>

namespace kv {

// The stretch in percent (QFont::setStretch, 100 down to 50) that makes text in font no wider than room.
// The desktop's stand-in for the narrow "MS Sans Serif" is wider than that face: a line made to fit its
// place keeps its size and gets narrower letters instead of being cut.
int stretchToFit(const QFont &font, const QString &text, int room);

} // namespace kv
