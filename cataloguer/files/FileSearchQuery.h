#pragma once

#include <QString>

namespace kv {

class Query;
class Table;

// The file search's query over the file list: every record whose file name contains the search text,
// without regard to the case of a to z and of the umlauts ä, ö and ü. The search text goes to the
// engine as a value, so "%" (any run of characters) and "_" (any one character) keep their pattern
// meaning and nothing typed can change the statement.
namespace filesearch {

enum class QueryOrder { None, Dateiname, Verzeichnis, Erweiterung, Groesse };

// The search text as the query compares it: a to z, ä, ö and ü in upper case, the rest as typed.
QString upperCased(const QString &text);

// The statement for the order chosen (None: no ordering), with the parameter :Suchtext; the file list
// (open) says how its indexes sort, so that a large result comes in index order without being sorted.
QString substringStatement(QueryOrder order, const Table &fileList);

// Closes the query and gives it the statement and the search text; the caller opens it.
void prepareSubstringQuery(Query &query, const QString &searchText, QueryOrder order, const Table &fileList);

} // namespace filesearch
} // namespace kv
