/*
 * Keeps a QFont and a separate colour behind the description properties; every setter changes one
 * of them and then emits changed so owners can react. Point sizes convert at 96 pixels per inch,
 * and the style flags map one to one onto the font's bold, italic, underline and strike-out.
 */
#include "controls/TFont.h"

#include <cmath>

namespace kv {

TFont::TFont(QObject *parent) : QObject(parent), m_color(Qt::black)
{
    // Starts at an 11-pixel face in black, which Size reads as 8 points (11 × 72 / 96 = 8.25,
    // rounded).
    m_font.setFamily(QStringLiteral("MS Sans Serif"));
    m_font.setPixelSize(11);
}

void TFont::setName(const QString &name)
{
    m_font.setFamily(name);
    Q_EMIT changed();
}

// Height 20 gives 16 pixels (20 × 4 / 5) and -13 gives 13; the result is never below 1.
void TFont::setHeight(int height)
{
    // A positive height counts the cell with its internal leading; about a fifth of it.
    m_font.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    Q_EMIT changed();
}

int TFont::size() const
{
    return int(std::lround(m_font.pixelSize() * 72.0 / 96.0));
}

void TFont::setSize(int points)
{
    m_font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    Q_EMIT changed();
}

void TFont::setColor(const QColor &color)
{
    m_color = color;
    Q_EMIT changed();
}

void TFont::setStretch(int percent)
{
    m_font.setStretch(percent);
    Q_EMIT changed();
}

ctl::TFontStyles TFont::style() const
{
    ctl::TFontStyles style;
    style.setFlag(ctl::fsBold, m_font.bold());
    style.setFlag(ctl::fsItalic, m_font.italic());
    style.setFlag(ctl::fsUnderline, m_font.underline());
    style.setFlag(ctl::fsStrikeOut, m_font.strikeOut());
    return style;
}

void TFont::setStyle(ctl::TFontStyles style)
{
    m_font.setBold(style.testFlag(ctl::fsBold));
    m_font.setItalic(style.testFlag(ctl::fsItalic));
    m_font.setUnderline(style.testFlag(ctl::fsUnderline));
    m_font.setStrikeOut(style.testFlag(ctl::fsStrikeOut));
    Q_EMIT changed();
}

void TFont::assign(const TFont &other)
{
    m_font = other.m_font;
    m_color = other.m_color;
    Q_EMIT changed();
}

} // namespace kv
