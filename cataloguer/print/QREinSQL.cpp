#include "cataloguer/print/QREinSQL.h"

#include "cataloguer/print/QRSQL.h"
#include "cataloguer/shell/Kelvarimondex32.h"

TQREinstellSQL *QREinstellSQL = nullptr;

TQREinstellSQL::TQREinstellSQL(TKelvarimondex32Main *owner, QWidget *parent) : TQREinstell(owner, parent)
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
    return std::make_unique<TForm2SQL>(m_main->KV32SQL);
}
