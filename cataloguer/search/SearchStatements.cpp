/*
 * Turns the search dialogs' typed values into SELECT statements over the catalogue's quoted table
 * file, and turns the user's own statement into the text that runs. A Conditions object collects
 * one SQL fragment per criterion, together with its named value. over() then joins the fragments
 * with AND behind SELECT * FROM. Typed text goes into the values map and not into the SQL.
 * SearchStatement::applyTo finally hands the text and the values to a Query.
 */
#include "cataloguer/search/SearchStatements.h"

#include "engine/Query.h"

#include <QStringList>

namespace kv::search {

namespace {

// Builds the conditions of one statement and collects their values.
class Conditions {
public:
    // column contains the text, ignoring the case of a to z; % and _ in the text stay wildcards.
    void contains(const char *column, const char *param, const QString &text)
    {
        // An empty field adds neither a fragment nor a value, so over() leaves it out of the WHERE
        // clause.
        if (text.isEmpty())
            return;
        // For name "cd" this adds UPPER(Name) LIKE '%' || UPPER(:name) || '%' with name bound to
        // "cd", which matches "Audio-CD"; the value is bound, yet the engine's LIKE still reads %
        // and _ inside it.
        add(QStringLiteral("UPPER(%1) LIKE '%' || UPPER(:%2) || '%'")
                .arg(QLatin1String(column), QLatin1String(param)),
            param, text);
    }

    void compare(const QString &expression, const char *op, const char *param, const QVariant &value)
    {
        add(QStringLiteral("%1 %2 :%3").arg(expression, QLatin1String(op), QLatin1String(param)), param,
            value);
    }

    // The stored text read as a whole number of bytes (64 bits wide), compared with the KByte typed
    // times 1000. A text that is no whole number gives NULL and so meets no size condition.
    void size(const char *column, const char *op, const char *param, const QString &kbytes)
    {
        if (kbytes.isEmpty())
            return;
        // For example "5" KByte becomes the bound value 5000, compared with kv_whole_number of the
        // column.
        compare(wholeNumber(column), op, param, kbytes.toLongLong() * 1000);
    }

    static QString wholeNumber(const char *column)
    {
        return QStringLiteral("kv_whole_number(%1)").arg(QLatin1String(column));
    }

    // A fixed condition with no bound value, for comparisons whose value is written in the code.
    void raw(const QString &condition) { m_parts.append(condition); }

    SearchStatement over(const QString &tableFile) const
    {
        SearchStatement statement;
        // With no conditions the statement reads every record of the table.
        statement.sql = QStringLiteral("SELECT * FROM ") + quotedTableFile(tableFile);
        if (!m_parts.isEmpty())
            statement.sql += QStringLiteral(" WHERE ") + m_parts.join(QStringLiteral(" AND "));
        statement.params = m_params;
        return statement;
    }

private:
    void add(const QString &condition, const char *param, const QVariant &value)
    {
        m_parts.append(condition);
        // The map is keyed by name, so a second condition with the same param name would replace
        // the first value; each search therefore gives its conditions distinct names.
        m_params.insert(QLatin1String(param), value);
    }

    QStringList m_parts;
    QMap<QString, QVariant> m_params;
};

} // namespace

void SearchStatement::applyTo(Query &query) const
{
    query.setSql(sql);
    // Cleared after the new text is set, so no value of an earlier statement stays bound to the
    // query.
    query.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

QString quotedTableFile(const QString &fileName)
{
    QString inner = fileName;
    // For example a"b becomes "a""b", which the engine reads back as the name a"b.
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

bool MediaCriteria::isEmpty() const
{
    // Walks the ten fields by address; the first non-empty one ends the loop with false.
    for (const QString *text : {&name, &mediumNumber, &drive, &medium, &label, &serial, &totalSize,
                                &freeSpace, &category, &status}) {
        if (!text->isEmpty())
            return false;
    }
    return true;
}

SearchStatement mediaSearch(const QString &tableFile, const MediaCriteria &criteria)
{
    Conditions where;
    where.contains("Name", "name", criteria.name);
    // The number is bound as a whole number, so "007" matches the stored number 7.
    if (!criteria.mediumNumber.isEmpty())
        where.compare(QStringLiteral("DatentraegerNr"), "=", "nummer", criteria.mediumNumber.toLongLong());
    where.contains("Laufwerk", "laufwerk", criteria.drive);
    where.contains("Label", "label", criteria.label);
    where.contains("Serien_Nr", "seriennummer", criteria.serial);
    where.size("Gesamte_Groesse", "<", "groesse", criteria.totalSize);
    where.size("Freier_Speicher", "<", "frei", criteria.freeSpace);
    where.contains("Kategorie", "kategorie", criteria.category);
    where.contains("Status", "status", criteria.status);
    where.contains("Datentraeger", "datentraeger", criteria.medium);
    // The fragments are joined in the order they were added here, medium last; that order changes
    // only the SQL text.
    return where.over(tableFile);
}

SearchStatement freeSpaceSearch(const QString &tableFile, SizeComparison comparison, const QString &kbytes,
                                bool withoutZero)
{
    // Indexed by the enum's value, so this order must follow SizeComparison: MoreThan 0 gives ">",
    // Exactly 1 gives "=", LessThan 2 gives "<".
    static constexpr const char *operators[] = {">", "=", "<"};
    Conditions where;
    where.size("Freier_Speicher", operators[int(comparison)], "frei", kbytes);
    if (withoutZero)
        where.raw(Conditions::wholeNumber("Freier_Speicher") + QStringLiteral(" <> 0"));
    return where.over(tableFile);
}

SearchStatement mediumRangeSearch(const QString &tableFile, const QString &from, const QString &to,
                                  const QString &medium)
{
    Conditions where;
    where.compare(QStringLiteral("DatentraegerNr"), ">=", "von", from.toLongLong());
    where.compare(QStringLiteral("DatentraegerNr"), "<=", "bis", to.toLongLong());
    where.contains("Datentraeger", "datentraeger", medium);
    return where.over(tableFile);
}

bool rangeInOrder(const QString &from, const QString &to)
{
    // Non-numeric text counts as 0; "5" to "3" is out of order, while "3" to "3" is in order.
    return to.toLongLong() >= from.toLongLong();
}

QString userStatement(const QString &sql, const QString &tableFile)
{
    const QString table = quotedTableFile(tableFile);
    QString result;
    result.reserve(sql.size());
    // Scans left to right and skips the 1 after each replacement. So "%%1" keeps the first % and
    // replaces the rest: with table file kv.db it becomes %"kv.db". "%2" stays as it is.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] == u'%' && i + 1 < sql.size() && sql[i + 1] == u'1') {
            result += table;
            ++i;
        } else {
            result += sql[i];
        }
    }
    return result;
}

} // namespace kv::search
