#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The cataloguer's own pictures, drawn in code so that they stay sharp at every screen density.
namespace kv::artwork {

// The glyph of a tool-bar button, by the button's name ("OeffnenBtn", ...); a null icon for other names.
QIcon toolGlyph(const QString &buttonName);
// The tile repeated behind the tool bar.
QPixmap wallpaperTile();
// The decoration under the tool bar: a turning disc.
QList<QPixmap> discFrames();
// The status bar's small busy sign.
QList<QPixmap> busyFrames();
// The picture of the splash window, 320 x 200.
QPixmap splashPicture();
QIcon programIcon();
QIcon closeGlyph();
QIcon cancelGlyph();

} // namespace kv::artwork
