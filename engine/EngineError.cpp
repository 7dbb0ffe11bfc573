/*
 * Builds the engine's German error texts and the KeyViolation exception that carries a taken key's
 * column names. Each engineMessages function fills fixed German wording with the names, paths,
 * values or reasons its caller passes, so every message is worded in one place; none of them
 * throws or keeps state. Only sqlError inspects its input: it matches an SQLite message against a
 * fixed table of patterns, says it in German when one fits, and always appends SQLite's own text
 * after the German one.
 */
#include "engine/EngineError.h"

#include <QRegularExpression>

namespace kv {

// The column list is stored as given; the default empty list stands for a violation where SQLite
// named no columns.
KeyViolation::KeyViolation(const QString &message, const QStringList &columns)
    : Error(message), m_columns(columns)
{
}

namespace engineMessages {

QString keyViolation()
{
    return QStringLiteral("Schlüsselverletzung.");
}
QString keyTaken(const QList<QPair<QString, QString>> &labelledValues)
{
    QStringList parts;
    // Each pair becomes its label followed by the value in German quotation marks, keeping the
    // caller's order.
    for (const auto &[label, value] : labelledValues)
        parts.append(QStringLiteral("%1 „%2“").arg(label, value));
    // QStringList::value returns an empty string for an empty list, so calling with no pairs
    // yields the sentence with nothing named rather than failing.
    QString list = parts.value(parts.size() - 1);
    // Joins the parts as German prose: one part stays alone, two give "A und B", three give "A, B
    // und C", with only the last pair joined by "und".
    if (parts.size() > 1)
        list = parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + list;
    return QStringLiteral("Schlüsselverletzung: Einen Datensatz mit %1 gibt es bereits.").arg(list);
}
QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}
QString outOfRange(qint64 value, const QString &field, qint64 min, qint64 max)
{
    // The value and both bounds are formatted as integers; min and max are the effective bounds
    // the caller computed, as FieldRules::requireInRange passes them after narrowing or widening.
    return QStringLiteral("%1 ist kein gültiger Wert für das Feld '%2'. Der erlaubte Bereich ist %3 bis %4")
        .arg(value)
        .arg(field)
        .arg(min)
        .arg(max);
}
QString fieldNotFound(const QString &field)
{
    return QStringLiteral("Feld '%1' nicht gefunden").arg(field);
}
QString indexNotFound(const QString &index)
{
    return QStringLiteral("Index nicht gefunden. Index: %1").arg(index);
}
QString indexExists(const QString &index)
{
    return QStringLiteral("Index existiert bereits. Index: %1").arg(index);
}
QString tableNotFound(const QString &path)
{
    return QStringLiteral("Tabelle nicht gefunden. Tabelle: %1").arg(path);
}
QString tableInUse(const QString &path)
{
    return QStringLiteral("Die Tabelle wird bereits verwendet. Tabelle: %1").arg(path);
}
QString notExclusive(const QString &path)
{
    return QStringLiteral("Die Tabelle ist nicht exklusiv geöffnet. Tabelle: %1").arg(path);
}
QString notATable(const QString &path)
{
    return QStringLiteral("Die Datei ist keine gültige Tabelle. Datei: %1").arg(path);
}
QString tableDamaged(const QString &path)
{
    // An empty path drops the "Tabelle:" suffix, for callers that have no file name to show.
    if (path.isEmpty())
        return QStringLiteral("Die Tabelle ist beschädigt.");
    return QStringLiteral("Die Tabelle ist beschädigt. Tabelle: %1").arg(path);
}
QString cannotOpen(const QString &path, const QString &reason)
{
    // The reason sits between the fixed sentence and the file name, so the text reads as failure,
    // then cause, then file; the same layout holds for cannotRead, cannotWrite and cannotCreate.
    return QStringLiteral("Die Datei kann nicht geöffnet werden. %1 Datei: %2").arg(reason, path);
}
QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht gelesen werden. %1 Datei: %2").arg(reason, path);
}
QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht geschrieben werden. %1 Datei: %2").arg(reason, path);
}
QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht angelegt werden. %1 Datei: %2").arg(reason, path);
}
QString diskFull(const QString &path)
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei. Datei: %1").arg(path);
}
QString writeProtected(const QString &path)
{
    return QStringLiteral("Die Tabelle liegt schreibgeschützt vor und kann nur gelesen werden. Tabelle: %1")
        .arg(path);
}
QString duplicateKey(const QString &index, const QString &value, const QString &path)
{
    // The three-argument arg substitutes all placeholders in one pass, so a duplicated value that
    // itself contains "%3" is shown literally instead of being replaced by the path.
    return QStringLiteral("Der Index %1 kann nicht angelegt werden: Der Wert „%2“ kommt mehrfach vor. "
                          "Tabelle: %3")
        .arg(index, value, path);
}
QString foreignPart(const QString &path, const QString &name)
{
    return QStringLiteral("Die Tabelle enthält ein Objekt „%1“, das nicht von Kelvarimondex/32 stammt. "
                          "Kelvarimondex/32 braucht diesen Namen für die Datensätze anderer Programme und "
                          "verändert die Tabelle nicht, bis das Objekt umbenannt ist. Tabelle: %2")
        .arg(name, path);
}
QString partsNotMended(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Trigger und die Tabelle kv_marked, mit denen Kelvarimondex/32 die Datensätze "
                          "anderer Programme einordnet, fehlen in der Tabelle %1 oder wurden verändert und "
                          "lassen sich nicht wiederherstellen; die Tabelle bleibt, wie sie ist. %2")
        .arg(path, reason);
}
// This and the following messages without parameters are fixed sentences; callers compare against
// them by calling the function again rather than retyping the text.
QString notActive()
{
    return QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich");
}
QString alreadyActive()
{
    return QStringLiteral("Operation bei geöffneter Datenmenge nicht möglich");
}
QString notEditing()
{
    return QStringLiteral("Datenmenge befindet sich nicht im Editier- oder Einfügemodus");
}
QString readOnly()
{
    return QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden");
}
QString emptyDataSet()
{
    return QStringLiteral("Operation bei leerer Datenmenge nicht möglich");
}
QString recordNotFound()
{
    return QStringLiteral("Datensatz nicht gefunden.");
}
QString noPrimaryIndex()
{
    return QStringLiteral("Die Tabelle hat keinen Primärindex.");
}
QString missingParameter(const QString &name)
{
    return QStringLiteral("Kein Wert für den Parameter '%1'").arg(name);
}
QString noResultSet()
{
    return QStringLiteral("Die Abfrage liefert keine Ergebnismenge.");
}
QString oneStatementOnly()
{
    return QStringLiteral("Es ist nur eine SQL-Anweisung erlaubt.");
}
QString queryStillRunning()
{
    return QStringLiteral("Die Abfrage läuft noch.");
}
QString onlyReading(const QString &tableFile)
{
    return QStringLiteral("Die SQL-Anweisung darf nur die Tabelle %1 lesen: sie darf nichts schreiben, keine "
                          "andere Datei öffnen und keine Erweiterung laden.")
        .arg(tableFile);
}
QString onlyReadingFolder(const QString &folder)
{
    return QStringLiteral("Die SQL-Anweisung darf nur die Tabellen im Ordner %1 lesen: sie darf nichts "
                          "schreiben, keine Datei außerhalb öffnen und keine Erweiterung laden.")
        .arg(folder);
}
// Turns SQLite's English error text into a German sentence for a statement the user wrote, falling
// back to a general sentence when the text matches no known pattern.
QString sqlError(const QString &engineText)
{
    // SQLite's own messages said in German; its text stays after ours, as it names the place to look at.
    struct Known {
        QRegularExpression pattern;
        QString german; // %1, %2: the pattern's captures
    };
    // Built once on the first call. Every pattern is anchored at both ends, so it matches only a
    // whole message; the list is searched in order and the first match wins.
    static const Known known[] = {
        {QRegularExpression(QStringLiteral("^incomplete input$")),
         QStringLiteral("Die SQL-Anweisung ist unvollständig.")},
        {QRegularExpression(QStringLiteral("^near \"(.*)\": syntax error$")),
         QStringLiteral("Die SQL-Anweisung hat bei „%1“ einen Syntaxfehler.")},
        {QRegularExpression(QStringLiteral("^unrecognized token: \"(.*)\"$")),
         QStringLiteral("Die SQL-Anweisung enthält bei „%1“ ein unbekanntes Zeichen.")},
        {QRegularExpression(QStringLiteral("^no such table: (.*)$")),
         QStringLiteral("Die Tabelle „%1“ gibt es nicht.")},
        {QRegularExpression(QStringLiteral("^no such column: (.*)$")),
         QStringLiteral("Die Spalte „%1“ gibt es nicht.")},
        {QRegularExpression(QStringLiteral("^ambiguous column name: (.*)$")),
         QStringLiteral("Der Spaltenname „%1“ ist mehrdeutig.")},
        {QRegularExpression(QStringLiteral("^no such function: (.*)$")),
         QStringLiteral("Die Funktion „%1“ gibt es nicht.")},
        {QRegularExpression(QStringLiteral("^wrong number of arguments to function (.*)\\(\\)$")),
         QStringLiteral("Die Funktion „%1“ bekommt eine falsche Anzahl von Argumenten.")},
        {QRegularExpression(QStringLiteral("^(?:parser stack overflow|Expression tree is too large.*)$")),
         QStringLiteral("Die SQL-Anweisung ist zu tief verschachtelt.")},
        {QRegularExpression(QStringLiteral("^too many terms in compound SELECT$")),
         QStringLiteral("Die SQL-Anweisung verbindet zu viele SELECT-Anweisungen.")},
        {QRegularExpression(
             QStringLiteral("^SELECTs to the left and right of (.*) do not have the same number "
                            "of result columns$")),
         QStringLiteral("Die SELECT-Anweisungen links und rechts von %1 liefern verschieden viele Spalten.")},
        {QRegularExpression(QStringLiteral("^misuse of aggregate.*$")),
         QStringLiteral("Eine Aggregatfunktion steht an einer Stelle, an der sie nicht erlaubt ist.")},
        {QRegularExpression(QStringLiteral("^circular reference: (.*)$")),
         QStringLiteral("Die Tabelle „%1“ verweist auf sich selbst.")},
        {QRegularExpression(QStringLiteral("^no tables specified$")),
         QStringLiteral("Die SQL-Anweisung nennt keine Tabelle.")},
        {QRegularExpression(QStringLiteral("^(\\d+)\\w* ORDER BY term out of range - should be between 1 and "
                                           "(\\d+)$")),
         QStringLiteral("Die %1. Angabe nach ORDER BY ist keine Spaltennummer zwischen 1 und %2.")},
        {QRegularExpression(QStringLiteral("^(?:string or blob too big|integer overflow)$")),
         QStringLiteral("Ein Wert ist zu groß.")},
        {QRegularExpression(QStringLiteral("^too many columns.*$")),
         QStringLiteral("Die Abfrage hat zu viele Spalten.")},
        {QRegularExpression(QStringLiteral("^interrupted$")),
         QStringLiteral("Die Abfrage wurde abgebrochen.")},
    };
    // Used unchanged when no entry matches, so every message still gets a German lead-in.
    QString german = QStringLiteral("Die SQL-Anweisung kann nicht ausgeführt werden.");
    for (const Known &k : known) {
        const QRegularExpressionMatch match = k.pattern.match(engineText);
        if (!match.hasMatch())
            continue;
        // lastCapturedIndex is the number of the last group that took part, and is 0 for patterns
        // with only non-capturing groups, so their German text is used as it stands. Example: "2nd
        // ORDER BY term out of range - should be between 1 and 3" captures "2" (the \w* swallows
        // "nd") and "3", giving "Die 2. Angabe nach ORDER BY ist keine Spaltennummer zwischen 1
        // und 3."
        const int captures = match.lastCapturedIndex();
        german = captures >= 2   ? k.german.arg(match.captured(1), match.captured(2))
                 : captures == 1 ? k.german.arg(match.captured(1))
                                 : k.german;
        // Stops at the first match, so a later, broader pattern never overrides an earlier one.
        break;
    }
    // Example: "near "FORM": syntax error" becomes "Die SQL-Anweisung hat bei „FORM“ einen
    // Syntaxfehler. (SQLite: near "FORM": syntax error)".
    return QStringLiteral("%1 (SQLite: %2)").arg(german, engineText);
}

} // namespace engineMessages
} // namespace kv
