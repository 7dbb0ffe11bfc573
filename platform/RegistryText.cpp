/*
 * Reads and writes the text form of a hive. parseLines splits the bytes at line feeds, then
 * decodes and trims each line. It hands each line to a lambda that either opens a key (keyPath,
 * then RegistryNode::create) or reads a value with LineReader into the key opened last. Every rule
 * a line breaks is thrown as LineError, which the loop turns into kv::Error or a problem entry.
 * format walks the tree depth first through formatKey and quotes each text with appendQuoted,
 * whose escapes LineReader::quoted undoes.
 */
#include "platform/RegistryText.h"

#include "platform/Error.h"

#include <QSet>
#include <QStringDecoder>

namespace kv {

// parseLines accepts this, after trimming, only as the exact first line; format always writes it
// first.
const char *const RegistryText::headerLine = "Kelvarimondex/32 Registry Version 1";

namespace {

// The reason a line is damaged; parse() adds the file and the line.
struct LineError {
    QString reason;
};

// Gives -1 for the null QChar that peek() returns past the end, so every digit loop stops at the
// line's end.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

void appendQuoted(QByteArray &out, const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '"':
            quoted += QLatin1String("\\\"");
            continue;
        case '\\':
            quoted += QLatin1String("\\\\");
            continue;
        case '\n':
            quoted += QLatin1String("\\n");
            continue;
        case '\r':
            quoted += QLatin1String("\\r");
            continue;
        case '\t':
            quoted += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            quoted += c;
            quoted += text.at(++i);
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate()) {
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    out += quoted.toUtf8();
}

// Reads one value line; the cursor moves through the line and every rule it breaks throws LineError.
class LineReader {
public:
    // The reader keeps a reference to line, so the string must outlive it; parseLines uses it only
    // as a temporary within the call.
    explicit LineReader(const QString &line) : m_line(line) {}

    // A quoted empty name reads as the default value just as "@" does, and formatKey writes it
    // back as "@".
    RegistryValue value()
    {
        RegistryValue v;
        skipBlanks();
        if (peek() == QLatin1Char('@'))
            ++m_pos;
        else
            v.name = quoted();
        skipBlanks();
        expect(QLatin1Char('='), QStringLiteral("„=“ erwartet"));
        skipBlanks();
        if (peek() == QLatin1Char('"')) {
            v.type = RegistryType::String;
            v.text = quoted();
        } else {
            const QString type = word();
            expect(QLatin1Char(':'), QStringLiteral("„:“ nach dem Werttyp erwartet"));
            skipBlanks();
            // Type words match exactly in lower case, so "DWORD:" is an unknown type.
            if (type == QLatin1String("expand")) {
                v.type = RegistryType::ExpandString;
                v.text = quoted();
            } else if (type == QLatin1String("dword")) {
                v.type = RegistryType::Integer;
                v.number = dword();
            } else if (type == QLatin1String("hex")) {
                v.type = RegistryType::Binary;
                v.bytes = bytes();
            } else if (type == QLatin1String("multi")) {
                v.type = RegistryType::MultiString;
                v.strings = strings();
            } else {
                throw LineError{QStringLiteral("unbekannter Werttyp „%1“").arg(type)};
            }
        }
        // Trailing text damages the line rather than being dropped: dword:2a x is refused.
        skipBlanks();
        if (!atEnd())
            throw LineError{QStringLiteral("unerwarteter Text nach dem Wert")};
        return v;
    }

private:
    bool atEnd() const { return m_pos >= m_line.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_line.at(m_pos); }

    void skipBlanks()
    {
        while (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t'))
            ++m_pos;
    }

    void expect(QChar c, const QString &reason)
    {
        if (peek() != c)
            throw LineError{reason};
        ++m_pos;
    }

    QString word()
    {
        const qsizetype start = m_pos;
        // Only letters, so the word ends at the colon; a value starting with a digit or another
        // sign has no word and is refused.
        while (peek().isLetter())
            ++m_pos;
        if (m_pos == start)
            throw LineError{QStringLiteral("Wert oder Werttyp erwartet")};
        return m_line.mid(start, m_pos - start);
    }

    QString quoted()
    {
        expect(QLatin1Char('"'), QStringLiteral("Anführungszeichen erwartet"));
        QString text;
        for (;;) {
            if (atEnd())
                throw LineError{QStringLiteral("schließendes Anführungszeichen fehlt")};
            const QChar c = m_line.at(m_pos++);
            if (c == QLatin1Char('"'))
                return text;
            if (c != QLatin1Char('\\')) {
                text += c;
                continue;
            }
            if (atEnd())
                throw LineError{QStringLiteral("unvollständige Escape-Sequenz am Zeilenende")};
            const QChar e = m_line.at(m_pos++);
            switch (e.unicode()) {
            case '"':
            case '\\':
                text += e;
                break;
            case 'n':
                text += QLatin1Char('\n');
                break;
            case 'r':
                text += QLatin1Char('\r');
                break;
            case 't':
                text += QLatin1Char('\t');
                break;
            case 'u': {
                const qsizetype start = m_pos;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(peek());
                    if (d < 0)
                        throw LineError{
                            QStringLiteral("ungültige Escape-Sequenz „\\u%1“").arg(m_line.mid(start, 4))};
                    code = code * 16 + d;
                    ++m_pos;
                }
                text += QChar(char16_t(code));
                break;
            }
            default:
                throw LineError{QStringLiteral("ungültige Escape-Sequenz „\\%1“").arg(e)};
            }
        }
    }

    // At most eight digits, so the number always fits a quint32, ffffffff being the largest. For
    // example, 2a gives 42, and leading zeros as format writes them change nothing.
    quint32 dword()
    {
        quint32 number = 0;
        int digits = 0;
        for (int d = hexDigit(peek()); d >= 0; d = hexDigit(peek())) {
            if (++digits > 8)
                throw LineError{QStringLiteral("DWORD-Zahl mit mehr als acht Hexadezimalziffern")};
            number = number * 16 + quint32(d);
            ++m_pos;
        }
        if (digits == 0)
            throw LineError{QStringLiteral("DWORD-Zahl erwartet")};
        return number;
    }

    // Pairs of hex digits separated by commas, with optional blanks around them: "01, ff,00" gives
    // three bytes. Nothing after "hex:" is empty data. A single digit or a trailing comma ("01,f"
    // or "01,") fails the two-digit check.
    QByteArray bytes()
    {
        QByteArray data;
        if (atEnd())
            return data;
        for (;;) {
            const int high = m_pos + 1 < m_line.size() ? hexDigit(m_line.at(m_pos)) : -1;
            const int low = m_pos + 1 < m_line.size() ? hexDigit(m_line.at(m_pos + 1)) : -1;
            if (high < 0 || low < 0)
                throw LineError{QStringLiteral("Byte aus zwei Hexadezimalziffern erwartet")};
            data += char(high * 16 + low);
            m_pos += 2;
            skipBlanks();
            if (peek() != QLatin1Char(','))
                return data;
            ++m_pos;
            skipBlanks();
        }
    }

    // Nothing after "multi:" is the empty list, while multi:"" is a list holding one empty string,
    // so the two stay distinct.
    QStringList strings()
    {
        QStringList list;
        if (atEnd())
            return list;
        for (;;) {
            list.append(quoted());
            skipBlanks();
            if (peek() != QLatin1Char(','))
                return list;
            ++m_pos;
            skipBlanks();
        }
    }

    const QString &m_line;
    qsizetype m_pos = 0;
};

// "[Software\Foo]" gives Software and Foo, and "[]" gives the empty path, the root. A doubled
// separator yields an empty name, which isValidKeyName refuses.
QStringList keyPath(const QString &line)
{
    // The line is "[" path "]" with nothing after the bracket but the blanks already cut off.
    if (!line.endsWith(QLatin1Char(']')))
        throw LineError{QStringLiteral("Schlüsselzeile ohne schließende Klammer „]“")};
    const QString path = line.mid(1, line.size() - 2);
    if (path.isEmpty())
        return {};
    const QStringList names = path.split(QLatin1Char('\\'));
    for (const QString &name : names) {
        if (!RegistryNode::isValidKeyName(name))
            throw LineError{QStringLiteral("ungültiger Schlüsselname „%1“").arg(name)};
    }
    return names;
}

// Also drops \r, so a file with CR LF endings reads as if it had LF alone.
QString trimmedRight(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t') ||
                       line.at(end - 1) == QLatin1Char('\r')))
        --end;
    return line.left(end);
}

QString trimmedLeft(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    return line.mid(start);
}

// The root (empty path) gets its "[]" line only when it has values. Every other key gets a line
// even when empty, so empty keys survive being written and read again.
void formatKey(QByteArray &out, const RegistryNode &node, const QString &path)
{
    if (!path.isEmpty() || !node.values().empty()) {
        out += "\n[" + path.toUtf8() + "]\n";
        for (const RegistryValue &v : node.values()) {
            if (v.name.isEmpty())
                out += '@';
            else
                appendQuoted(out, v.name);
            out += '=';
            switch (v.type) {
            // None is written like a string from text, so it reads back as String.
            case RegistryType::None:
            case RegistryType::String:
                appendQuoted(out, v.text);
                break;
            case RegistryType::ExpandString:
                out += "expand:";
                appendQuoted(out, v.text);
                break;
            case RegistryType::Integer:
                // Always eight lowercase digits: 42 becomes dword:0000002a.
                out += "dword:" + QByteArray::number(v.number, 16).rightJustified(8, '0');
                break;
            case RegistryType::Binary:
                out += "hex:" + v.bytes.toHex(',');
                break;
            case RegistryType::MultiString:
                out += "multi:";
                for (qsizetype i = 0; i < v.strings.size(); ++i) {
                    if (i > 0)
                        out += ',';
                    appendQuoted(out, v.strings.at(i));
                }
                break;
            }
            out += '\n';
        }
    }
    for (const auto &child : node.children())
        formatKey(out, *child, path.isEmpty() ? child->name() : path + QLatin1Char('\\') + child->name());
}

} // namespace

namespace {

QString damagedLine(const QString &fileName, int number, const QString &reason)
{
    return QStringLiteral("Die Registry-Datei „%1“ ist in Zeile %2 beschädigt: %3.")
        .arg(fileName)
        .arg(number)
        .arg(reason);
}

// Without problems the first damaged line raises; with them every damaged line is listed there and
// skipped (the values after a damaged key line with it), and the rest is read.
std::unique_ptr<RegistryNode> parseLines(const QByteArray &contents, const QString &fileName,
                                         QStringList *problems)
{
    auto root = std::make_unique<RegistryNode>();
    // Empty contents have no header and are taken as an empty hive, not as damaged.
    if (contents.isEmpty())
        return root;
    // A final line feed leaves an empty last line, which readLine skips. number counts every line
    // from 1, the header and blank lines included.
    const QList<QByteArray> lines = contents.split('\n');
    RegistryNode *key = nullptr;
    // Set before keyPath may throw, so a damaged key line leaves it true and key null. The value
    // lines that follow are then skipped without entries of their own until the next key line.
    bool inDamagedKey = false;
    // Case-folded paths of the key lines seen so far, so "[a\B]" after "[A\b]" is a duplicate. A
    // parent may still get its own line after its child, because create finds the existing key.
    QSet<QString> declaredKeys;
    int number = 0;
    const auto readLine = [&](const QString &line) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            return;
        if (line.startsWith(QLatin1Char('['))) {
            inDamagedKey = true;
            key = nullptr;
            const QStringList path = keyPath(line);
            const QString folded = path.join(QLatin1Char('\\')).toCaseFolded();
            if (declaredKeys.contains(folded))
                throw LineError{QStringLiteral("Schlüssel steht zweimal in der Datei")};
            declaredKeys.insert(folded);
            key = root->create(path);
            inDamagedKey = false;
            return;
        }
        // Checked before the damaged-key skip, so a line that is neither key nor value is reported
        // even under a damaged key.
        if (!line.startsWith(QLatin1Char('"')) && !line.startsWith(QLatin1Char('@')))
            throw LineError{QStringLiteral("unverständliche Zeile")};
        if (inDamagedKey)
            return; // listed with its key line
        if (!key)
            throw LineError{QStringLiteral("Wert vor der ersten Schlüsselzeile")};
        const RegistryValue value = LineReader(line).value();
        // A second value whose name differs only in case is a duplicate too, since key names
        // compare without regard to case.
        if (key->value(value.name))
            throw LineError{QStringLiteral("Wert „%1“ steht zweimal im Schlüssel").arg(value.name)};
        key->setValue(value);
    };
    for (const QByteArray &bytes : lines) {
        ++number;
        try {
            // A fresh decoder per line, so invalid bytes damage only their own line and no decoder
            // state carries over.
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString raw = decoder.decode(bytes);
            if (decoder.hasError())
                throw LineError{QStringLiteral("kein gültiger UTF-8-Text")};
            const QString line = trimmedLeft(trimmedRight(raw));
            // Only the first line may be the header. In strict mode the thrown noHeader is caught
            // below and becomes kv::Error for the first line.
            if (number == 1) {
                if (line == QLatin1String(RegistryText::headerLine))
                    continue;
                const LineError noHeader{
                    QStringLiteral("erste Zeile „%1“ erwartet").arg(QLatin1String(RegistryText::headerLine))};
                if (!problems)
                    throw noHeader;
                problems->append(damagedLine(fileName, number, noHeader.reason));
                // Without its header the file may still begin with a key: that much is read.
                try {
                    // Any error of this line is dropped; only the missing header is listed for it.
                    readLine(line);
                } catch (const LineError &) {
                }
                continue;
            }
            readLine(line);
        } catch (const LineError &e) {
            // parse passes no list, so the first damaged line ends the whole parse.
            if (!problems)
                throw Error(damagedLine(fileName, number, e.reason));
            problems->append(damagedLine(fileName, number, e.reason));
        }
    }
    return root;
}

} // namespace

std::unique_ptr<RegistryNode> RegistryText::parse(const QByteArray &contents, const QString &fileName)
{
    return parseLines(contents, fileName, nullptr);
}

std::unique_ptr<RegistryNode> RegistryText::parseReadable(const QByteArray &contents, const QString &fileName,
                                                          QStringList &problems)
{
    return parseLines(contents, fileName, &problems);
}

QByteArray RegistryText::format(const RegistryNode &root)
{
    QByteArray out = QByteArray(headerLine) + '\n';
    formatKey(out, root, QString());
    return out;
}

} // namespace kv
