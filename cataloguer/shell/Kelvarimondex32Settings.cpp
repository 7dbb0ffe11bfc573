/*
 * Opens the settings dialog with the catalogue, file list, state and busy display it may change,
 * and writes the Explorer registration for the program folder.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/settings/Einstell.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/ExplorerRegistration.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

void TKelvarimondex32Main::Einstellungen1Click()
{
    EinstellungenContext context;
    context.catalogue = &KV32;
    context.fileList = &ParadoxFiles;
    context.state = &m_state;
    context.view = this;
    context.showBusy = [this](bool busy) { showBusy(busy); };
    TEinstellungen dialog(this, context);
    try {
        // The settings are read before the dialog is filled; a read error is shown and the dialog
        // never opens.
        kv::settings::readForDialog();
    } catch (const kv::Error &error) {
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
        return;
    }
    dialog.fill();
    // Points at the dialog on the stack only while exec runs, and is reset afterwards because the
    // dialog ends with this method.
    Einstellungen = &dialog;
    dialog.exec();
    Einstellungen = nullptr;
    // An open file search shows the file list of the database folder the dialog may have moved.
    if (DateiSuchenForm != nullptr)
        DateiSuchenForm->FormActivate();
}

void TKelvarimondex32Main::registerWithExplorer(kv::Registry &registry)
{
    kv::explorerRegistration::write(registry, ProgramDir);
}
