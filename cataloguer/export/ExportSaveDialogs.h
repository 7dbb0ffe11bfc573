#pragma once

#include "platform/DialogService.h"

// The save dialogs of the exports as the main window holds them. None asks before replacing a file:
// the commands ask themselves. F1 in each opens the page of its export.
namespace kv::exportDialogs {

FileDialogRequest ascii(); // "Daten in das ASCII-Format exportieren"
FileDialogRequest html();  // "Daten in das HTML-Format exportieren"
FileDialogRequest dbase(); // "Daten in das dBase-Format exportieren"

} // namespace kv::exportDialogs
