/*
 * Stands in as the dialog service for the run. Each box, file dialog and folder dialog goes to the
 * Qt service while someone can answer; otherwise it is answered at once without a window. The
 * constructor installs this object and keeps the service it replaced, and the destructor restores
 * that one.
 */
#include "cataloguer/shell/UnattendedDialogs.h"

#include "cataloguer/core/Log.h"
#include "cataloguer/scan/CommandLine.h"
#include "platform/Application.h"

namespace kv {

UnattendedDialogs::UnattendedDialogs()
    : m_runWithoutScreen(commandLine::closesItself() && commandLine::withoutScreen()),
      m_before(setDialogService(this))
{
}

UnattendedDialogs::~UnattendedDialogs()
{
    setDialogService(m_before);
}

bool UnattendedDialogs::nobodyAnswers() const
{
    return m_runWithoutScreen || sessionEnding();
}

MessageBoxButton UnattendedDialogs::box(MessageBoxKind kind, const QString &caption, const QString &text)
{
    if (!nobodyAnswers())
        return QtDialogService::box(kind, caption, text);
    commandLine::tell(text);
    // One log line, whatever lines the box had.
    WriteLog(text.simplified());
    return messageBoxStyle(kind).escape;
}

FileDialogResult UnattendedDialogs::fileDialog(const FileDialogRequest &request)
{
    if (!nobodyAnswers())
        return QtDialogService::fileDialog(request);
    FileDialogResult cancelled;
    cancelled.filterIndex = request.filterIndex;
    return cancelled;
}

std::optional<QString> UnattendedDialogs::folderDialog(const FolderDialogRequest &request)
{
    if (!nobodyAnswers())
        return QtDialogService::folderDialog(request);
    return std::nullopt;
}

} // namespace kv
