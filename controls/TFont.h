#pragma once

#include "controls/ControlTypes.h"

#include <QColor>
#include <QFont>
#include <QObject>

namespace kv {

// A control's font as descriptions set it ("Font.Name", "Font.Height", ...): typeface, size, style and
// colour in one object. Height is the old platform's value: negative for the character height in
// pixels; Size is in points at 96 pixels per inch.
class TFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(int Size READ size WRITE setSize)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(kv::ctl::TFontStyles Style READ style WRITE setStyle)

public:
    explicit TFont(QObject *parent = nullptr);

    QString name() const { return m_font.family(); }
    void setName(const QString &name);
    int height() const { return -m_font.pixelSize(); }
    void setHeight(int height);
    int size() const;
    void setSize(int points);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    ctl::TFontStyles style() const;
    void setStyle(ctl::TFontStyles style);
    // The width of the letters in percent of the face's own (QFont::setStretch).
    void setStretch(int percent);

    const QFont &font() const { return m_font; }
    void assign(const TFont &other);

Q_SIGNALS:
    void changed();

private:
    QFont m_font;
    QColor m_color;
};

} // namespace kv
