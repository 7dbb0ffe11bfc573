#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>

#include <functional>
#include <optional>

// The value types that our controls publish under the names the forms and their descriptions use.
namespace kv {
namespace ctl {
Q_NAMESPACE

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TBevelCut { bvNone, bvLowered, bvRaised };
Q_ENUM_NS(TBevelCut)

enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)

enum TShiftStateFlag {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_FLAG_NS(TShiftState)

// The ten buttons of a data navigator, in their order in the row.
enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
Q_ENUM_NS(TNavigateBtn)

enum TCursor { crDefault, crArrow, crCross, crIBeam, crUpArrow, crHandPoint, crHourGlass, crNo };
Q_ENUM_NS(TCursor)

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

// The keys and buttons held during a mouse event, as the handlers receive them.
TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
Qt::CursorShape cursorShape(TCursor cursor);

// A colour stored as the old platform's 0x00BBGGRR value.
QColor colorFromBgr(quint32 value);
// The colour names a description may use ("clBlue", "clBtnFace"); none for an unknown name.
std::optional<QColor> colorByName(const QString &name);

} // namespace ctl

// Events are single handlers that can be read, copied and replaced, as the forms expect of them.
using NotifyEvent = std::function<void(QObject *Sender)>;
using MouseEvent =
    std::function<void(QObject *Sender, ctl::TMouseButton Button, ctl::TShiftState Shift, int X, int Y)>;
using MouseMoveEvent = std::function<void(QObject *Sender, ctl::TShiftState Shift, int X, int Y)>;
// A navigator's click, with the button pressed.
using ENavClick = std::function<void(QObject *Sender, ctl::TNavigateBtn Button)>;

} // namespace kv

Q_DECLARE_OPERATORS_FOR_FLAGS(kv::ctl::TShiftState)
Q_DECLARE_OPERATORS_FOR_FLAGS(kv::ctl::TFontStyles)
Q_DECLARE_METATYPE(kv::NotifyEvent)
Q_DECLARE_METATYPE(kv::MouseEvent)
Q_DECLARE_METATYPE(kv::MouseMoveEvent)
Q_DECLARE_METATYPE(kv::ENavClick)
