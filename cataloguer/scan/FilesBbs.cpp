/*
 * Reads a FILES.BBS list into name and description entries, and helps callers count its lines and
 * cut it into whole entries. A private stream turns each CR LF, LF or CR into one "\n". The reader
 * and the line counter read through that stream, and the cut finder checks the raw characters. The
 * reader sometimes reads the first character of the next line early; it keeps that character for
 * the next pass instead of losing it. Each callback is optional, and a missing one is skipped.
 */
#include "cataloguer/scan/FilesBbs.h"

#include <algorithm>
#include <optional>

namespace kv {
namespace {

bool kept(char16_t c)
{
    return c == u'\r' || c == u'\n' || (c >= 32 && c <= 38) || (c >= 40 && c <= 63) ||
           (c >= u'A' && c <= u'Z') || c == u'\\' || c == u'_' || (c >= u'a' && c <= u'z');
}

// Only ASCII letters start an entry, so a line that begins with a code page 437 letter above 127
// (an umlaut) is skipped like any other line.
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

constexpr QChar lineEnd = u'\n';

// The list as a stream of characters in which every line end (CR LF, LF, CR) is one "\n".
class CharStream {
public:
    explicit CharStream(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Precondition: not atEnd. A CR directly followed by LF consumes both, so "a\r\nb" reads 'a',
    // '\n', 'b'; a lone CR also yields '\n'.
    QChar read()
    {
        const QChar c = m_text[m_pos++];
        if (c == u'\r') {
            if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
                ++m_pos;
            return lineEnd;
        }
        return c;
    }

    // The rest of the current line; its line end is consumed.
    QString restOfLine()
    {
        QString rest;
        while (!atEnd()) {
            const QChar c = read();
            if (c == lineEnd)
                break;
            rest += c;
        }
        return rest;
    }

private:
    // Only a reference is kept, so the string must outlive the stream; both users make the stream
    // from their own argument inside one call.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString FilterDescriptionChars(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (kept(c.unicode()))
            result += c;
    }
    return result;
}

void FilesBbsReader::read(const QString &text, const Callbacks &callbacks)
{
    CharStream stream(text);
    // A character read to test whether the next line continues the description. When it does not,
    // it is that line's first character and is handed to the next pass.
    std::optional<QChar> held;
    // The held character keeps the loop going even after the stream ends, so a last line of one
    // letter, read as the held character, still becomes an entry.
    while (held || !stream.atEnd()) {
        if (callbacks.stopRequested && callbacks.stopRequested())
            return;
        const QChar first = held ? *held : stream.read();
        held.reset();
        if (isLetter(first)) {
            QString name(first);
            bool blankFound = false;
            // Without a blank, line ends are dropped and the name goes on: "LONG\nNAME x" gives
            // the name "LONGNAME". If the text ends first, the name stands and the description is
            // empty.
            while (!stream.atEnd()) {
                const QChar c = stream.read();
                if (c == u' ') {
                    blankFound = true;
                    break;
                }
                // A line without a blank goes on with the next line.
                if (c != lineEnd)
                    name += c;
            }
            QString description;
            if (blankFound) {
                for (;;) {
                    // Filtering comes before trimming, so blanks left next to dropped characters
                    // are trimmed too. Example: "FOO.ZIP  A tool  " gives the name "FOO.ZIP"; the
                    // rest after the first blank, " A tool  ", becomes " A tool\r\n".
                    description += QLatin1Char(' ') + FilterDescriptionChars(stream.restOfLine()).trimmed() +
                                   QStringLiteral("\r\n");
                    if (stream.atEnd())
                        break;
                    // A blank here marks a continuation line; it is consumed and the rest of its
                    // line is appended on the next round. Anything else ends the entry, including
                    // the '\n' of an empty line.
                    const QChar next = stream.read();
                    if (callbacks.step)
                        callbacks.step();
                    if (next != u' ') {
                        held = next;
                        break;
                    }
                }
            }
            if (callbacks.entry)
                callbacks.entry(name, description);
        } else if (first != lineEnd) {
            stream.restOfLine();
        }
        if (callbacks.step)
            callbacks.step();
    }
}

// Counts folded line ends, plus one for an unterminated last line: "a\nb" gives 2, "a\r\n" gives
// 1, "" gives 0.
int FilesBbsReader::lineCount(const QString &text)
{
    CharStream stream(text);
    int lines = 0;
    bool open = false;
    while (!stream.atEnd()) {
        if (stream.read() == lineEnd) {
            ++lines;
            open = false;
        } else {
            open = true;
        }
    }
    return lines + (open ? 1 : 0);
}

// Searches backwards from min(length, size). Example: "A x\r\n y\r\nB" with length 10: end 9
// follows an LF and is followed by 'B', so it returns 9. With length 6: end 5 is followed by a
// blank and end 4 falls inside a CR LF, so the result is 0.
qsizetype FilesBbsReader::wholeEntriesLength(const QString &text, qsizetype length)
{
    for (qsizetype end = std::min(length, text.size()); end > 0; --end) {
        const QChar before = text[end - 1];
        if (before != u'\r' && before != u'\n')
            continue;
        // At the text's end the next character is a null QChar, which is neither LF nor a blank,
        // so a line end that closes the text is a valid cut.
        const QChar next = end < text.size() ? text[end] : QChar();
        // Inside a CR LF, or the next line goes on with the entry before.
        if ((before == u'\r' && next == u'\n') || next == u' ')
            continue;
        return end;
    }
    return 0;
}

} // namespace kv
