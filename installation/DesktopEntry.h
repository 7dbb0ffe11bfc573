#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Texts in the freedesktop desktop-entry format, the Linux form of a shortcut and of a menu folder.
namespace kv::desktopEntry {

// A string value as the format stores it: "\" doubled, line breaks and tabs escaped, a leading blank
// kept as "\s", so the reader gets back exactly the text.
QString escapeValue(const QString &text);

// One argument of an Exec line, quoted so that the launcher passes it as it stands: blanks, quotes,
// "$", "`", "\" and "%" lose their meaning. Still to be escaped with escapeValue as part of the line.
QString execArgument(const QString &argument);

// The line that runs program (an absolute path) followed by arguments, which stand as the caller wrote
// them in Exec syntax (field codes such as %f keep their meaning).
QString execLine(const QString &program, const QString &arguments);

// A desktop entry of type Application, UTF-8, ending in a line feed.
QByteArray application(const QString &name, const QString &execLine);

// A desktop entry of type Directory: the name a menu folder shows, and its icon when given.
QByteArray directory(const QString &name, const QString &icon = {});

// entry with the lines "key=value" added at the end of its [Desktop Entry] group, values escaped.
QByteArray withKeys(const QByteArray &entry, const QList<QPair<QString, QString>> &keys);

} // namespace kv::desktopEntry
