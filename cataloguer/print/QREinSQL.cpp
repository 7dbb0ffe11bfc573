/*
 * Specializes the print dialog for query results: only createLayout changes, building a TForm2SQL
 * over the query, while the inherited OK handler still posts the catalogue's pending record before
 * previewing.
 */
#include "cataloguer/print/QREinSQL.h"

#include "cataloguer/print/QRSQL.h"
#include "engine/Query.h"

TQREinstellSQL *QREinstellSQL = nullptr;

TQREinstellSQL::TQREinstellSQL(QWidget *owner, kv::Table &catalogue, kv::Query &result, QWidget *parent)
    : TQREinstell(owner, catalogue, parent), m_result(result)
{
    setObjectName(QStringLiteral("TQREinstellSQL"));
}

TQREinstellSQL::~TQREinstellSQL()
{
    if (QREinstellSQL == this)
        QREinstellSQL = nullptr;
}

std::unique_ptr<kv::ListReport> TQREinstellSQL::createLayout()
{
    return std::make_unique<TForm2SQL>(m_result);
}
