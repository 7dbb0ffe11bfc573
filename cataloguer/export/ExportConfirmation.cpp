#include "cataloguer/export/ExportConfirmation.h"

#include "cataloguer/export/ExportFileName.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>

namespace kv::exportConfirmation {

QString chooseTarget(TKelvarimondex32Main &main, FileDialogRequest &saveDialog, const QString &extension)
{
    saveDialog.fileName = exportName::presetFrom(main.KV32.tableName());
    if (!CatalogueOpen || TreeBuildRunning)
        return {};
    const FileDialogResult chosen = dialogs().chooseFile(saveDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return {};
    const QString name = exportName::withExtension(chosen.fileName(), extension);
    return mayReplace(name) ? name : QString();
}

bool mayReplace(const QString &path)
{
    return !QFileInfo::exists(path) ||
           dialogs().showBox(MessageBoxKind::WarningYesNo,
                             QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?")) ==
               MessageBoxButton::Yes;
}

ExportSections sectionsOf(const QDialog &dialog)
{
    const auto on = [&dialog](const char *name) {
        const auto *box = dialog.findChild<QCheckBox *>(QLatin1String(name));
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
