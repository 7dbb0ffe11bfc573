/*
 * Holds the steps the export dialogs share: choosing the target file through the dialog service,
 * reading the section check boxes by object name, and showing a failure as an error box.
 */
#include "cataloguer/export/ExportConfirmation.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/export/ExportFileName.h"
#include "engine/Table.h"

#include <QCheckBox>
#include <QDialog>

namespace kv::exportConfirmation {

QString chooseTarget(const ExportTarget &target, const QString &extension)
{
    // The preset is stored in the shared save dialog request before any check, so it is set even
    // when the function returns empty.
    target.saveDialog.fileName = exportName::presetFrom(target.catalogue.tableName());
    if (!target.state.CatalogueOpen() || target.state.TreeBuildRunning())
        return {};
    const FileDialogResult chosen = dialogs().chooseFile(target.saveDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return {};
    // The extension is appended before MayReplace runs, so the question about replacing concerns
    // the name that will actually be written.
    const QString name = exportName::withExtension(chosen.fileName(), extension);
    return MayReplace(name) ? name : QString();
}

ExportSections sectionsOf(const QDialog &dialog)
{
    const auto on = [&dialog](const char *name) {
        const auto *box = dialog.findChild<QCheckBox *>(QLatin1String(name));
        // A box missing from the dialog counts as unchecked. A dialog without "Memo" therefore
        // gives memo false.
        return box != nullptr && box->isChecked();
    };
    ExportSections s;
    s.mediumNumber = on("MedNrCheckBox");
    s.mediumCount = on("AnzCheckBox");
    s.mediumInfo = on("InfoCheckBox");
    s.mediumType = on("MedCheckBox");
    s.status = on("StatCheckBox");
    s.dateTime = on("DateCheckBox");
    s.category = on("KatCheckBox");
    s.memo = on("Memo");
    return s;
}

void reportFailure(const QString &message)
{
    dialogs().showBox(MessageBoxKind::Error, QStringLiteral("Fehler: ") + message);
}

} // namespace kv::exportConfirmation
