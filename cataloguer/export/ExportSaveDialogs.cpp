/*
 * Builds the save dialog requests of the three exports from one helper. They differ only in title,
 * filter, default extension and help context.
 */
#include "cataloguer/export/ExportSaveDialogs.h"

#include "cataloguer/core/HelpKey.h"

namespace kv::exportDialogs {

namespace {

FileDialogRequest saveDialog(const QString &title, const QString &filter, const QString &extension,
                             int helpContext)
{
    FileDialogRequest request;
    // Pressing F1 in the dialog opens the help page of helpContext.
    request.help = helpKey::opener(helpContext);
    request.mode = FileDialogMode::Save;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    // No overwrite prompt here, because chooseTarget asks through MayReplace once the extension is
    // appended. The question therefore concerns the name that is really written, and it is asked
    // only once.
    request.overwritePrompt = false;
    return request;
}

} // namespace

FileDialogRequest ascii()
{
    return saveDialog(QStringLiteral("Daten in das ASCII-Format exportieren"),
                      QStringLiteral("ASCII-Datei (*.TXT)|*.TXT"), QStringLiteral("*.TXT"), 42);
}

FileDialogRequest html()
{
    return saveDialog(QStringLiteral("Daten in das HTML-Format exportieren"),
                      QStringLiteral("HTML-Dateien (*.HTML)|*.HTML"), QStringLiteral("*.HTML"), 12);
}

FileDialogRequest dbase()
{
    return saveDialog(QStringLiteral("Daten in das dBase-Format exportieren"),
                      QStringLiteral("dBase IV (*.DBF)|*.DBF"), QStringLiteral("*.DBF"), 43);
}

} // namespace kv::exportDialogs
