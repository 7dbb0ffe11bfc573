#include "cataloguer/export/ExportSaveDialogs.h"

namespace kv::exportDialogs {

namespace {

FileDialogRequest saveDialog(const QString &title, const QString &filter, const QString &extension)
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    request.overwritePrompt = false;
    return request;
}

} // namespace

FileDialogRequest ascii()
{
    return saveDialog(QStringLiteral("Daten in das ASCII-Format exportieren"),
                      QStringLiteral("ASCII-Datei (*.TXT)|*.TXT"), QStringLiteral("*.TXT"));
}

FileDialogRequest html()
{
    return saveDialog(QStringLiteral("Daten in das HTML-Format exportieren"),
                      QStringLiteral("HTML-Dateien (*.HTML)|*.HTML"), QStringLiteral("*.HTML"));
}

FileDialogRequest dbase()
{
    return saveDialog(QStringLiteral("Daten in das dBase-Format exportieren"),
                      QStringLiteral("dBase IV (*.DBF)|*.DBF"), QStringLiteral("*.DBF"));
}

} // namespace kv::exportDialogs
