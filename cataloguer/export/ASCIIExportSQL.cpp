#include "cataloguer/export/ASCIIExportSQL.h"

#include "cataloguer/shell/Kelvarimondex32.h"

TDateiASCIIExpSQL *DateiASCIIExpSQL = nullptr;

TDateiASCIIExpSQL::TDateiASCIIExpSQL(TKelvarimondex32Main *owner) : TDateiASCIIExp(owner)
{
    setObjectName(QStringLiteral("TDateiASCIIExpSQL"));
    setFixedSize(313, 191);
}

TDateiASCIIExpSQL::~TDateiASCIIExpSQL()
{
    if (DateiASCIIExpSQL == this)
        DateiASCIIExpSQL = nullptr;
}

void TDateiASCIIExpSQL::runWriter(const QString &fileName)
{
    m_main->ASCIISQL(sections(), fileName);
}
