/*
 * Builds freedesktop Desktop Entry texts as UTF-8 bytes: application and directory entries, with
 * values escaped by escapeValue. withKeys adds keys at the end of a text's [Desktop Entry] group.
 * An Exec line is escaped in two layers: execArgument quotes the program, then application escapes
 * the whole line again as a value.
 */
#include "installation/DesktopEntry.h"

namespace kv::desktopEntry {

// Backslash, newline, return and tab are escaped anywhere, but a space only at the start, as \s;
// for example " a<tab>b" becomes \sa\tb.
QString escapeValue(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

// Quotes the argument, puts a backslash before each double quote, backquote, dollar and backslash,
// and doubles each percent sign, so 50%$ becomes "50%%\$".
QString execArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString execLine(const QString &program, const QString &arguments)
{
    const QString line = execArgument(program);
    // The arguments are added unchanged, so the caller quotes them.
    return arguments.isEmpty() ? line : line + QLatin1Char(' ') + arguments;
}

QByteArray application(const QString &name, const QString &execLine)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.4\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n")
                             .arg(escapeValue(name), escapeValue(execLine));
    return text.toUtf8();
}

QByteArray directory(const QString &name, const QString &icon)
{
    const QByteArray entry = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Directory\n"
                                            "Version=1.4\n"
                                            "Name=%1\n")
                                 .arg(escapeValue(name))
                                 .toUtf8();
    return icon.isEmpty() ? entry : withKeys(entry, {{QStringLiteral("Icon"), icon}});
}

QByteArray withKeys(const QByteArray &entry, const QList<QPair<QString, QString>> &keys)
{
    QByteArray lines;
    for (const auto &[key, value] : keys)
        lines += (key + QLatin1Char('=') + escapeValue(value)).toUtf8() + '\n';
    QByteArray result = entry;
    if (!result.isEmpty() && !result.endsWith('\n'))
        result += '\n';
    // The group ends where the next one starts, or with the text.
    const qsizetype start = result.indexOf("[Desktop Entry]");
    // The keys go just after the newline that starts the next group, or at the end when there is
    // no next group or no [Desktop Entry] group.
    const qsizetype next = start < 0 ? -1 : result.indexOf("\n[", start);
    return result.insert(next < 0 ? result.size() : next + 1, lines);
}

} // namespace kv::desktopEntry
