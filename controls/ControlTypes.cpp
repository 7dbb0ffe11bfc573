/*
 * Turns Qt modifier and button state and the cursor enum into the published types. Colours are
 * decoded from 0x00BBGGRR values, given as a number or by name.
 */
#include "controls/ControlTypes.h"

#include <QHash>

namespace kv::ctl {

TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState state;
    // Each flag mirrors one modifier or held button; ssDouble is never set here and is added by
    // the caller.
    state.setFlag(ssShift, modifiers.testFlag(Qt::ShiftModifier));
    state.setFlag(ssAlt, modifiers.testFlag(Qt::AltModifier));
    state.setFlag(ssCtrl, modifiers.testFlag(Qt::ControlModifier));
    state.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
    state.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
    state.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    return state;
}

Qt::CursorShape cursorShape(TCursor cursor)
{
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    // crDefault also maps to the arrow here; Control itself unsets the cursor for crDefault.
    case crDefault:
    case crArrow:
        break;
    }
    return Qt::ArrowCursor;
}

QColor colorFromBgr(quint32 value)
{
    // The low byte is red, the next green and the third blue, and the top byte is ignored. For
    // example 0x0000FF gives QColor(255, 0, 0), the red that clRed names.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::optional<QColor> colorByName(const QString &name)
{
    // The values are in BGR order, so clNavy 0x800000 becomes blue 128. The keys are lower case,
    // and the lookup lowers the name, so "clBtnFace" matches.
    static const QHash<QString, quint32> colors = {
        {QStringLiteral("clblack"), 0x000000},        {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},        {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},         {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},         {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},       {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},         {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},         {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},         {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clbtnface"), 0xF0F0F0},      {QStringLiteral("clbtnshadow"), 0xA0A0A0},
        {QStringLiteral("clbtnhighlight"), 0xFFFFFF}, {QStringLiteral("clwindow"), 0xFFFFFF},
        {QStringLiteral("clwindowtext"), 0x000000},   {QStringLiteral("clgraytext"), 0x6D6D6D},
    };
    const auto found = colors.constFind(name.toLower());
    if (found == colors.constEnd())
        return std::nullopt;
    return colorFromBgr(*found);
}

} // namespace kv::ctl
