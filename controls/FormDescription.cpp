/*
 * Turns the UTF-8 text of a form description into a tree of FormObject values that keep their
 * source lines, using a recursive-descent parser. Parser keeps one cursor (m_pos) and one line
 * counter (m_line) over its own copy of the text. parseRoot reads a header and a body, parseBody
 * recurses for each nested object, and parseValue recurses for list items. Every syntax error goes
 * through fail, which throws kv::Error with the source name and the current line, so the first
 * error ends the parse and no partial tree is returned.
 */
#include "controls/FormDescription.h"

#include "platform/Error.h"

namespace kv {
namespace {

class Parser {
public:
    Parser(const QString &text, const QString &source) : m_text(text), m_source(source) {}

    FormObject parseRoot()
    {
        skipSpace();
        FormObject root = parseObjectHeader();
        parseBody(root);
        skipSpace();
        // Only spaces and comments may follow the root's closing brace, so a second top-level
        // object is an error.
        if (!atEnd())
            fail(QStringLiteral("Text nach dem Ende der Beschreibung"));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Fehler in der Formularbeschreibung %1, Zeile %2: %3")
                        .arg(m_source)
                        .arg(m_line)
                        .arg(what));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    // Lines are counted only here, because identifiers and literals never consume a newline and
    // string literals reject one. A comment stops before its newline, which the next pass of the
    // loop counts.
    void skipSpace()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c == QLatin1Char('\n')) {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('#')) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    void expect(QChar c)
    {
        skipSpace();
        // At the end of the text peek() returns a null QChar, which matches no expected character,
        // so running out of text fails here.
        if (peek() != c)
            fail(QStringLiteral("\"%1\" erwartet").arg(c));
        ++m_pos;
    }

    static bool isIdentifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    QString identifier()
    {
        skipSpace();
        if (!isIdentifierStart(peek()))
            fail(QStringLiteral("Name erwartet"));
        const qsizetype start = m_pos;
        while (!atEnd() && isIdentifierPart(peek()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // "Name: Class {" or "Class {"
    FormObject parseObjectHeader()
    {
        FormObject object;
        object.line = m_line;
        const QString first = identifier();
        skipSpace();
        // A colon after the first name makes that name the object's name and the next identifier
        // its class. Otherwise the single identifier is the class and the name stays empty.
        if (peek() == QLatin1Char(':')) {
            ++m_pos;
            object.name = first;
            object.className = identifier();
        } else {
            object.className = first;
        }
        expect(QLatin1Char('{'));
        return object;
    }

    void parseBody(FormObject &object)
    {
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("\"}\" fehlt zu %1").arg(object.className));
            if (peek() == QLatin1Char('}')) {
                ++m_pos;
                return;
            }
            // The line is taken before the name, so a property reports where its name starts even
            // when its value begins on a later line.
            const int line = m_line;
            const qsizetype start = m_pos;
            QString name = identifier();
            skipSpace();
            // Only "Name:" marks a nested object here. An unnamed "Class {" inside a body is read
            // as a property and fails at the missing "=". The cursor is rewound so that
            // parseObjectHeader reads the name again.
            if (peek() == QLatin1Char(':')) {
                m_pos = start;
                FormObject child = parseObjectHeader();
                parseBody(child);
                object.children.append(child);
                continue;
            }
            // Dotted paths such as "Font.Name" are joined into one property name, and spaces
            // around the dots are allowed.
            while (peek() == QLatin1Char('.')) {
                ++m_pos;
                name += QLatin1Char('.') + identifier();
                skipSpace();
            }
            expect(QLatin1Char('='));
            FormProperty property;
            property.name = name;
            property.line = line;
            property.value = parseValue();
            object.properties.append(property);
        }
    }

    FormValue parseValue()
    {
        skipSpace();
        FormValue value;
        value.line = m_line;
        const QChar c = peek();
        if (c == QLatin1Char('"')) {
            value.kind = FormValue::String;
            value.text = stringLiteral();
        } else if (c == QLatin1Char('[')) {
            ++m_pos;
            value.kind = FormValue::List;
            skipSpace();
            if (peek() == QLatin1Char(']')) {
                ++m_pos;
                return value;
            }
            // After each comma the next item must be a value, so "[a,]" fails. Items may be lists
            // themselves.
            for (;;) {
                value.items.append(parseValue());
                skipSpace();
                if (peek() == QLatin1Char(']')) {
                    ++m_pos;
                    break;
                }
                expect(QLatin1Char(','));
            }
        } else if (c == QLatin1Char('-') || c == QLatin1Char('$') || c.isDigit()) {
            value.kind = FormValue::Integer;
            value.integer = integerLiteral();
        } else if (isIdentifierStart(c)) {
            value.kind = FormValue::Identifier;
            value.text = identifier();
        } else {
            fail(QStringLiteral("Wert erwartet"));
        }
        return value;
    }

    qint64 integerLiteral()
    {
        bool negative = false;
        if (peek() == QLatin1Char('-')) {
            negative = true;
            ++m_pos;
        }
        int base = 10;
        if (peek() == QLatin1Char('$')) {
            base = 16;
            ++m_pos;
        }
        const qsizetype start = m_pos;
        // The digits end at the first character that is not a digit of the base. A sign or "$"
        // with no digits after it leaves an empty text, which toLongLong rejects.
        while (!atEnd() && (base == 16 ? isxdigit(peek().toLatin1()) : peek().isDigit()))
            ++m_pos;
        bool ok = false;
        const qint64 number = m_text.mid(start, m_pos - start).toLongLong(&ok, base);
        // The limit applies to the magnitude before the sign, so "-$FFFFFFFF" gives -4294967295
        // and any larger magnitude fails.
        if (!ok || number > 0xFFFFFFFFLL)
            fail(QStringLiteral("Zahl erwartet"));
        return negative ? -number : number;
    }

    QString stringLiteral()
    {
        ++m_pos; // opening quote
        QString result;
        for (;;) {
            // A string must close on its own line; a newline or the end of the text before the
            // closing quote is an error.
            if (atEnd() || peek() == QLatin1Char('\n'))
                fail(QStringLiteral("Zeichenkette nicht abgeschlossen"));
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return result;
            if (c != QLatin1Char('\\')) {
                result += c;
                continue;
            }
            const QChar escaped = peek();
            ++m_pos;
            if (escaped == QLatin1Char('n'))
                result += QLatin1Char('\n');
            else if (escaped == QLatin1Char('r'))
                result += QLatin1Char('\r');
            else if (escaped == QLatin1Char('t'))
                result += QLatin1Char('\t');
            else if (escaped == QLatin1Char('"') || escaped == QLatin1Char('\\'))
                result += escaped;
            else
                fail(QStringLiteral("unbekanntes Ersatzzeichen \\%1").arg(escaped));
        }
    }

    QString m_text;
    QString m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

FormObject FormDescription::parse(const QByteArray &text, const QString &sourceName)
{
    return Parser(QString::fromUtf8(text), sourceName).parseRoot();
}

} // namespace kv
