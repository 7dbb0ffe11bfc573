/*
 * Folder variant of BrowseEdit: runDialog asks the dialog service for a folder and hands a
 * non-empty answer to takeAnswer, while droppedText turns dropped paths into folders.
 */
#include "controls/TDirectoryEdit.h"

#include "controls/BrowseGlyphs.h"
#include "platform/DialogService.h"

#include <QAction>
#include <QFileInfo>

namespace kv {

TDirectoryEdit::TDirectoryEdit(QWidget *parent) : BrowseEdit(parent)
{
    browseAction()->setIcon(BrowseGlyphs::folder());
}

void TDirectoryEdit::runDialog()
{
    FolderDialogRequest request;
    request.title = dialogTitle();
    request.initialFolder = startFolder(true);
    const std::optional<QString> folder = dialogs().chooseFolder(request);
    // A cancelled dialog (no value) or an empty answer leaves the text unchanged.
    if (folder && !folder->isEmpty())
        takeAnswer(*folder);
}

QString TDirectoryEdit::droppedText(const QString &path) const
{
    const QFileInfo info(path);
    // For example, dropping C:/a/b.txt gives C:/a.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace kv
