#include "cataloguer/files/FileSearchQuery.h"

#include "engine/Query.h"
#include "engine/Table.h"

namespace kv::filesearch {

QString upperCased(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || u == u'ä' || u == u'ö' || u == u'ü')
            c = QChar(char16_t(u - 0x20)); // the capitals lie 0x20 below in ASCII and Latin-1 alike
    }
    return result;
}

QString substringStatement(QueryOrder order, const Table &fileList)
{
    // kv_upper folds the column as upperCased folds the text: a to z and the umlauts.
    QString sql =
        QStringLiteral("SELECT * FROM kv32list WHERE kv_upper(Dateiname) LIKE '%' || :Suchtext || '%'");
    // The texts in the order of the file list's indexes, so a large result comes in index order
    // without being sorted first.
    switch (order) {
    case QueryOrder::None:
        break;
    case QueryOrder::Dateiname:
        sql += QStringLiteral(" ORDER BY ") + fileList.sortTerms(QStringLiteral("Dateiname"));
        break;
    case QueryOrder::Verzeichnis:
        sql += QStringLiteral(" ORDER BY ") + fileList.sortTerms(QStringLiteral("Verzeichnis"));
        break;
    case QueryOrder::Erweiterung:
        sql += QStringLiteral(" ORDER BY ") + fileList.sortTerms(QStringLiteral("Erweiterung"));
        break;
    case QueryOrder::Groesse:
        sql += QStringLiteral(" ORDER BY Groesse");
        break;
    }
    return sql;
}

void prepareSubstringQuery(Query &query, const QString &searchText, QueryOrder order, const Table &fileList)
{
    query.close();
    query.setSql(substringStatement(order, fileList));
    query.clearParams();
    query.setParam(QStringLiteral("Suchtext"), upperCased(searchText));
}

} // namespace kv::filesearch
