// Scanning from the main window: the scan window, its cancel and close steps, and the catalogue records
// a scan takes from descriptions.

#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CatalogueDescription.h"
#include "cataloguer/scan/Programmdaten_einlesen.h"
#include "cataloguer/settings/Settings.h"
#include "controls/FriendlyStatusBar.h"
#include "platform/DialogService.h"

#include <QDir>

// Refused while a background scan runs. With no database folder set, the settings dialog comes
// first, and the scan window opens afterwards whatever the dialog left.
void TKelvarimondex32Main::ScanBtnClick()
{
    if (m_state.BackgroundScanRunning()) {
        kv::dialogs().showBox(kv::MessageBoxKind::WarningCancel,
                              QStringLiteral("Der Scanthread ist noch im Hintergrund aktiv!"));
        return;
    }
    if (DatenbankPfad.isEmpty())
        Einstellungen1Click();
    // Made once and kept, so later clicks bring back the same window, taken out of the minimized
    // state, raised and activated.
    if (Programmdateneinlesen == nullptr)
        Programmdateneinlesen = new TProgrammdateneinlesen(this, scanLinks());
    Programmdateneinlesen->setWindowState(Programmdateneinlesen->windowState() & ~Qt::WindowMinimized);
    Programmdateneinlesen->show();
    Programmdateneinlesen->raise();
    Programmdateneinlesen->activateWindow();
}

void TKelvarimondex32Main::Abbruch()
{
    // Only raises the flag in the shared state; nothing is stopped here.
    m_state.setScanAbort(true);
}

void TKelvarimondex32Main::ChangeDrive()
{
    QDir::setCurrent(ProgramDir);
}

void TKelvarimondex32Main::hinzu2(const QString &name, const QString &memo)
{
    // The catalogue may have been closed since the scan looked.
    if (!m_state.CatalogueOpen() || !KV32.active())
        return;
    // CatalogueBusy is set around the write so that a timer autosave (AutoSaveTimerTimer) skips
    // its tick meanwhile; on a failure it is cleared before the exception goes on.
    m_state.setCatalogueBusy(true);
    try {
        kv::addDescriptionRecord(KV32, name, memo);
    } catch (...) {
        m_state.setCatalogueBusy(false);
        throw;
    }
    m_state.setCatalogueSaved(false);
    StatusBar->setPanelText(1, QStringLiteral("geändert"));
    // May autosave at once when the change count reaches AutoSaveValue and the change option is
    // on; CatalogueBusy is still true here, which stops only the timer's path, not this one.
    countDescriptionChange();
    m_state.setCatalogueBusy(false);
}

void TKelvarimondex32Main::writePendingDescription()
{
    if (m_state.CatalogueOpen() && KV32.active())
        kv::postPendingCatalogueRecord(KV32);
}

void TKelvarimondex32Main::showFileSearchItem()
{
    DateisuchenItem->setVisible(true);
}

void TKelvarimondex32Main::hideWindowsForIndexing()
{
    // Remembers whether the window was shown, so that showWindowsAfterIndexing shows it again only
    // if it was; the tool windows it hid are kept for the same purpose.
    m_visibleBeforeIndexing = isVisible();
    m_toolWindowsHiddenForIndexing = hideToolWindows();
    hide();
}

void TKelvarimondex32Main::showWindowsAfterIndexing()
{
    if (m_visibleBeforeIndexing)
        show();
    showToolWindows(m_toolWindowsHiddenForIndexing);
    // Cleared so that a second call does not show the same tool windows again.
    m_toolWindowsHiddenForIndexing.clear();
}

kv::ScanLinks TKelvarimondex32Main::scanLinks()
{
    return {m_state, ParadoxFiles, *this, *this};
}

void FreeScanWindow()
{
    // Frees the scan window that ScanBtnClick made; deleting a null pointer does nothing, so this
    // also holds when none was opened.
    delete Programmdateneinlesen;
}
