#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The cataloguer's own pictures, drawn in code so that they stay sharp at every screen density. Icons
// and frames are drawn when first shown, not when made: the start shows few of them.
namespace kv::artwork {

// The glyph of a tool-bar button, by the button's name ("OeffnenBtn", ...); a null icon for other names.
QIcon toolGlyph(const QString &buttonName);
// The tile repeated behind the tool bar.
QPixmap wallpaperTile();
// The decoration under the tool bar: a turning disc, frame 0 to discFrameCount - 1.
constexpr int discFrameCount = 24;
QPixmap discFrame(int frame);
// The status bar's small busy sign, frame 0 to busyFrameCount - 1.
constexpr int busyFrameCount = 4;
QPixmap busyFrame(int frame);
// The picture of the splash window, 320 x 200.
QPixmap splashPicture();
QIcon programIcon();
QIcon closeGlyph();
QIcon cancelGlyph();

} // namespace kv::artwork
