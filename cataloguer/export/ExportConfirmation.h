#pragma once

#include "cataloguer/export/ExportSections.h"
#include "platform/DialogService.h"

#include <QString>

class QDialog;
class TKelvarimondex32Main;

// The steps the export dialogs share between their OK button and their writer.
namespace kv::exportConfirmation {

// The file to write: the save dialog preset with the catalogue's name, the extension appended unless the
// name has it, and the question before an existing file is replaced. Empty when there is nothing to do
// (no catalogue, the dialog cancelled, "&Nein").
QString chooseTarget(TKelvarimondex32Main &main, FileDialogRequest &saveDialog, const QString &extension);

// Whether the file at path may be written: it does not exist, or the user answers "&Ja" to the question
// before it is replaced.
bool mayReplace(const QString &path);

// The sections the dialog's check boxes choose (the boxes named as in the export dialogs; "Memo" where
// the dialog has it).
ExportSections sectionsOf(const QDialog &dialog);

// Shows a failure of an export: "Fehler: " and the message.
void reportFailure(const QString &message);

} // namespace kv::exportConfirmation
