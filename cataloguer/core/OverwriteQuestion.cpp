/*
 * Asks the warning yes/no question. MayReplace asks it only when something already exists at the
 * given path.
 */
#include "cataloguer/core/OverwriteQuestion.h"

#include "platform/DialogService.h"

#include <QFileInfo>

bool AgreesToOverwrite()
{
    return kv::dialogs().showBox(
               kv::MessageBoxKind::WarningYesNo,
               QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?")) ==
           kv::MessageBoxButton::Yes;
}

bool MayReplace(const QString &path)
{
    // Short-circuits, so no question appears when nothing exists at path.
    return !QFileInfo::exists(path) || AgreesToOverwrite();
}
