#pragma once

#include "cataloguer/export/ExportSections.h"
#include "platform/DialogService.h"

#include <QString>

class QDialog;

namespace kv {
class CatalogueState;
class Table;

// Where an export dialog asks for its file: the format's save dialog of the main window (kept between
// runs), preset from the catalogue's name, while a catalogue is open and no tree is being built.
struct ExportTarget {
    const CatalogueState &state;
    const Table &catalogue;
    FileDialogRequest &saveDialog;
};

} // namespace kv

// The steps the export dialogs share between their OK button and their writer.
namespace kv::exportConfirmation {

// The file to write: the save dialog preset with the catalogue's name, the extension appended unless the
// name has it, and the question before an existing file is replaced. Empty when there is nothing to do
// (no catalogue, the dialog cancelled, "&Nein").
QString chooseTarget(const ExportTarget &target, const QString &extension);

// The sections the dialog's check boxes choose (the boxes named as in the export dialogs; "Memo" where
// the dialog has it).
ExportSections sectionsOf(const QDialog &dialog);

// Shows a failure of an export: "Fehler: " and the message.
void reportFailure(const QString &message);

} // namespace kv::exportConfirmation
