/*
 * Derives the text export dialog for a query result from the catalogue's dialog. It changes only
 * the object name, the height and the writer that runWriter calls; the buttons and check boxes are
 * the base dialog's.
 */
#include "cataloguer/export/ASCIIExportSQL.h"

#include "cataloguer/export/ExportWriters.h"

TDateiASCIIExpSQL *DateiASCIIExpSQL = nullptr;

TDateiASCIIExpSQL::TDateiASCIIExpSQL(QWidget *owner, const kv::ExportTarget &target,
                                     kv::ExportWriters &writers, QWidget *parent)
    : TDateiASCIIExp(owner, target, writers, parent)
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
    // Same sections and file name as the base dialog, but written by the query result's writer.
    m_writers.ASCIISQL(sections(), fileName);
}
