#include "cataloguer/export/ASCIIExportSQL.h"

#include "cataloguer/shell/Kelvarimondex32.h"

TDateiASCIIExpSQL *DateiASCIIExpSQL = nullptr;

TDateiASCIIExpSQL::TDateiASCIIExpSQL(TKelvarimondex32Main *owner, QWidget *parent)
    : TDateiASCIIExp(owner, parent)
{
    setObjectName(QStringLiteral("TDateiASCIIExpSQL"));
    // Its design is a little lower than the catalogue's dialog.
    setFixedSize(width(), 191);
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
