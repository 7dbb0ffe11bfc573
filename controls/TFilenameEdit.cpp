/*
 * File variant of BrowseEdit: runDialog fills an open-file request from the edit's filter,
 * extension and current name, then takes the chosen name. A dropped folder gives empty text.
 */
#include "controls/TFilenameEdit.h"

#include "controls/BrowseGlyphs.h"
#include "platform/DialogService.h"

#include <QAction>
#include <QFileInfo>

namespace kv {

TFilenameEdit::TFilenameEdit(QWidget *parent) : BrowseEdit(parent)
{
    browseAction()->setIcon(BrowseGlyphs::file());
}

QString TFilenameEdit::fileName() const
{
    const QString current = text();
    // A name wrapped in double quotes is returned without them, so "\"C:/x y.txt\"" gives C:/x
    // y.txt; a single quote character on its own is returned as it is.
    if (current.size() >= 2 && current.startsWith(QLatin1Char('"')) && current.endsWith(QLatin1Char('"')))
        return current.mid(1, current.size() - 2);
    return current;
}

void TFilenameEdit::runDialog()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = dialogTitle();
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.defaultExtension = m_defaultExt;
    request.initialFolder = startFolder(false);
    // Only the name part goes to the dialog; the folder comes from startFolder.
    request.fileName = fileName().isEmpty() ? QString() : QFileInfo(fileName()).fileName();
    request.fileMustExist = m_fileMustExist;
    const FileDialogResult result = dialogs().chooseFile(request);
    if (!result.accepted || result.fileName().isEmpty())
        return;
    // The filter the user picked is kept for the next dialog.
    m_filterIndex = result.filterIndex;
    takeAnswer(result.fileName());
}

QString TFilenameEdit::droppedText(const QString &path) const
{
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace kv
