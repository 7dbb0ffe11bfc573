// Scanning from the main window: the scan window, its cancel and close steps, and the catalogue records
// a scan takes from descriptions.

#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/scan/CatalogueDescription.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/shell/Globals.h"
#include "controls/FriendlyStatusBar.h"
#include "platform/DialogService.h"

#include <QDir>

void TKelvarimondex32Main::ScanBtnClick()
{
    if (BackgroundScanRunning) {
        kv::dialogs().showBox(kv::MessageBoxKind::WarningCancel,
                              QStringLiteral("Der Scanthread ist noch im Hintergrund aktiv!"));
        return;
    }
    if (DatenbankPfad.isEmpty())
        Einstellungen1Click();
    if (Programmdateneinlesen == nullptr)
        Programmdateneinlesen = new TProgrammdateneinlesen(this, ParadoxFiles);
    Programmdateneinlesen->setWindowState(Programmdateneinlesen->windowState() & ~Qt::WindowMinimized);
    Programmdateneinlesen->show();
    Programmdateneinlesen->raise();
    Programmdateneinlesen->activateWindow();
}

void TKelvarimondex32Main::Abbruch()
{
    ScanAbort = true;
}

void TKelvarimondex32Main::ChangeDrive()
{
    QDir::setCurrent(ProgramDir);
}

void TKelvarimondex32Main::hinzu2(const QString &name, const QString &memo)
{
    // The catalogue may have been closed since the scan looked.
    if (!CatalogueOpen || !KV32.active())
        return;
    CatalogueBusy = true;
    try {
        kv::addDescriptionRecord(KV32, name, memo);
    } catch (...) {
        CatalogueBusy = false;
        throw;
    }
    CatalogueSaved = false;
    StatusBar->setPanelText(1, QStringLiteral("geändert"));
    countDescriptionChange();
    CatalogueBusy = false;
}

void FreeScanWindow()
{
    delete Programmdateneinlesen;
}
