// Printing of the main window: the catalogue, and the result of the current query.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/print/QREin.h"
#include "cataloguer/print/QREinSQL.h"

#include <QApplication>

void TKelvarimondex32Main::QuickReport1Click()
{
    // A running tree build does not keep the catalogue from being printed.
    if (!m_state.CatalogueOpen())
        return;
    TQREinstell dialog(this, KV32);
    QREinstell = &dialog;
    dialog.exec();
}

void TKelvarimondex32Main::Datenmengedrucken1Click()
{
    if (!m_state.CatalogueOpen())
        return;
    // The overview that lists the query may be modal: the dialog and the preview come in front of it.
    TQREinstellSQL dialog(this, KV32, KV32SQL, QApplication::activeModalWidget());
    QREinstellSQL = &dialog;
    dialog.exec();
}
