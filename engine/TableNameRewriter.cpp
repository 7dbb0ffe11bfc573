/*
 * Rewrites an SQL statement so that table names matching files in a folder point at attached
 * databases. tokenize splits the text into spans, so comments, string literals and quoted names
 * are never taken for keywords. rewrite walks those spans and finds the references after FROM,
 * JOIN, INTO and UPDATE. It asks resolve for the matching file and copies the statement through,
 * putting a schema alias and the inner table name in place of each resolved reference. Every
 * rewrite call rebuilds the alias and path list, so attachments() must be read before the next
 * call.
 */
#include "engine/TableNameRewriter.h"

#include "engine/Table.h"

#include <QDir>
#include <QSet>

namespace kv {

namespace {

// Space covers whitespace and both comment forms, so comments are skipped like blanks. String is a
// single-quoted literal, and Quoted is any other quoted name.
enum class TokenKind { Space, Word, Quoted, String, Punct };

struct Token {
    TokenKind kind;
    int start;
    int length;
};

// Tokens are offsets into sql, not copies, and they cover every character in order.
QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    const int n = int(sql.size());
    int i = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const int start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tokens.append({TokenKind::Space, start, i - start});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            tokens.append({TokenKind::Space, start, i - start});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // An unclosed block comment runs to the end of the text.
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            tokens.append({TokenKind::Space, start, i - start});
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled closing quote ('' or "") is an escaped quote inside the same
                    // token. Brackets have no such escape, so [a]] ends at the first ']'.
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // An unclosed quote takes the rest of the text as one token.
            tokens.append({c == u'\'' ? TokenKind::String : TokenKind::Quoted, start, i - start});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({TokenKind::Word, start, i - start});
        } else {
            ++i;
            tokens.append({TokenKind::Punct, start, 1});
        }
    }
    return tokens;
}

// Strips the outer quote characters and undoes doubling: "a""b" gives a"b, while [a b] gives a b.
// Texts shorter than two characters come back unchanged.
QString unquote(const QString &text)
{
    if (text.size() < 2)
        return text;
    const QChar open = text.front();
    const QChar close = open == u'[' ? QChar(u']') : open;
    QString inner = text.mid(1, text.size() - 2);
    if (open != u'[')
        inner.replace(QString(2, close), QString(close));
    return inner;
}

// Keywords that end a table reference: a Word from this set is taken neither as a table name nor
// as an alias.
const QSet<QString> &clauseWords()
{
    static const QSet<QString> words{
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
        QStringLiteral("LIMIT"),  QStringLiteral("JOIN"),      QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),     QStringLiteral("FULL"),
        QStringLiteral("CROSS"),  QStringLiteral("NATURAL"),   QStringLiteral("OUTER"),
        QStringLiteral("ON"),     QStringLiteral("USING"),     QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("HAVING"),
        QStringLiteral("WINDOW"), QStringLiteral("SET"),       QStringLiteral("VALUES"),
        QStringLiteral("SELECT"), QStringLiteral("DEFAULT"),   QStringLiteral("INDEXED"),
        QStringLiteral("NOT"),    QStringLiteral("RETURNING"), QStringLiteral("AS"),
        QStringLiteral("OFFSET"),
    };
    return words;
}

// Doubles embedded quotes before wrapping, so my"t becomes "my""t".
QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

TableNameRewriter::TableNameRewriter(const QString &folder) : m_folder(folder) {}

QString TableNameRewriter::resolve(const QString &name) const
{
    // A name containing a slash is never looked up, and no name is looked up when no folder is
    // set.
    if (m_folder.isEmpty() || name.isEmpty() || name.contains(u'/'))
        return {};
    // Matching ignores case and the .db ending is optional: "Kunden" and "kunden.DB" both find a
    // file listed as KUNDEN.db. The path returned uses the name as listed.
    const QString wanted =
        name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".db");
    const QDir dir(m_folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString TableNameRewriter::rewrite(const QString &sql)
{
    m_attachments.clear();
    const QList<Token> tokens = tokenize(sql);
    auto text = [&](int i) { return sql.mid(tokens[i].start, tokens[i].length); };
    auto upper = [&](int i) { return tokens[i].kind == TokenKind::Word ? text(i).toUpper() : QString(); };
    auto nextSignificant = [&](int i) {
        while (i < tokens.size() && tokens[i].kind == TokenKind::Space)
            ++i;
        return i;
    };

    QString out;
    int copied = 0; // position in sql up to which the text is copied
    QString previousWord;
    int i = 0;
    while (i < tokens.size()) {
        const QString word = upper(i);
        const bool tablePosition = word == QLatin1String("FROM") || word == QLatin1String("JOIN") ||
                                   word == QLatin1String("INTO") || word == QLatin1String("UPDATE");
        // Only ordinary words update previousWord, which lets the FROM after DELETE be told apart.
        // Non-word tokens are skipped without changing it.
        if (!word.isEmpty() && !tablePosition) {
            previousWord = word;
            ++i;
            continue;
        }
        if (!tablePosition) {
            ++i;
            continue;
        }
        const bool fromList = word == QLatin1String("FROM");
        const bool addAlias = fromList && previousWord != QLatin1String("DELETE");
        previousWord = word;
        i = nextSignificant(i + 1);
        // One table reference after JOIN, INTO, UPDATE; a comma list after FROM.
        for (;;) {
            if (i >= tokens.size())
                break;
            const int refStart = i;
            QString name;
            int refEnd = i; // exclusive token index
            if (tokens[i].kind == TokenKind::Quoted) {
                name = unquote(text(i));
                refEnd = i + 1;
            } else if (tokens[i].kind == TokenKind::Word && !clauseWords().contains(upper(i))) {
                name = text(i);
                refEnd = i + 1;
                while (refEnd + 1 < tokens.size() && text(refEnd) == QLatin1String(".") &&
                       tokens[refEnd + 1].kind == TokenKind::Word) {
                    name += u'.' + text(refEnd + 1);
                    refEnd += 2;
                }
            } else {
                // Anything else, such as a parenthesis or a clause word, ends the references. i
                // stays on that token, so the outer loop examines it next; this is how a JOIN
                // after a FROM list is found.
                break;
            }
            const QString path = resolve(name);
            i = nextSignificant(refEnd);
            bool hasAlias = false;
            // An alias is present when the next token is AS, a Word outside clauseWords, or a
            // quoted name. A string literal or punctuation never counts.
            if (i < tokens.size() &&
                (upper(i) == QLatin1String("AS") ||
                 (tokens[i].kind != TokenKind::Punct && tokens[i].kind != TokenKind::String &&
                  !clauseWords().contains(upper(i)) && !upper(i).isEmpty()) ||
                 tokens[i].kind == TokenKind::Quoted))
                hasAlias = true;
            if (!path.isEmpty()) {
                QString alias;
                // The same file referenced twice shares one attachment, so a self-join attaches it
                // once.
                for (const Attachment &a : std::as_const(m_attachments)) {
                    if (a.path == path)
                        alias = a.alias;
                }
                if (alias.isEmpty()) {
                    // New aliases are numbered from the list size: the first file gets kvt1, the
                    // second kvt2.
                    alias = QStringLiteral("kvt%1").arg(m_attachments.size() + 1);
                    m_attachments.append({alias, path});
                }
                // Text between references is copied unchanged. copied then moves past the
                // reference's last token, so spacing and any written alias stay as they were. For
                // example, FROM kunden WHERE becomes FROM kvt1.<quoted inner name> AS "kunden"
                // WHERE.
                out += sql.mid(copied, tokens[refStart].start - copied);
                out += alias + u'.' + quoteIdentifier(QString::fromLatin1(Table::innerTableName));
                if (addAlias && !hasAlias)
                    out += QStringLiteral(" AS ") + quoteIdentifier(name);
                copied = tokens[refEnd - 1].start + tokens[refEnd - 1].length;
            }
            if (!fromList)
                break;
            // Skip an alias, then go on after a comma.
            if (hasAlias) {
                // This skip also runs for names that did not resolve, so a comma list continues
                // past tables that are not files.
                if (upper(i) == QLatin1String("AS"))
                    i = nextSignificant(i + 1);
                i = nextSignificant(i + 1);
            }
            if (i < tokens.size() && text(i) == QLatin1String(",")) {
                i = nextSignificant(i + 1);
                continue;
            }
            break;
        }
    }
    // Copies the text after the last resolved reference, or the whole statement when none
    // resolved.
    out += sql.mid(copied);
    return out;
}

} // namespace kv
