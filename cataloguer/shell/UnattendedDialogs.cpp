#include "cataloguer/shell/UnattendedDialogs.h"

#include "cataloguer/core/Log.h"
#include "cataloguer/scan/CommandLine.h"

#include <cstdio>

namespace kv {

UnattendedDialogs::UnattendedDialogs()
{
    if (commandLine::closesItself() && commandLine::withoutScreen()) {
        setDialogService(this);
        m_installed = true;
    }
}

UnattendedDialogs::~UnattendedDialogs()
{
    if (m_installed)
        setDialogService(nullptr);
}

MessageBoxButton UnattendedDialogs::box(MessageBoxKind kind, const QString &, const QString &text)
{
    std::fprintf(stderr, "kv32: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // One log line, whatever lines the box had.
    WriteLog(text.simplified());
    return messageBoxStyle(kind).escape;
}

FileDialogResult UnattendedDialogs::fileDialog(const FileDialogRequest &request)
{
    FileDialogResult cancelled;
    cancelled.filterIndex = request.filterIndex;
    return cancelled;
}

std::optional<QString> UnattendedDialogs::folderDialog(const FolderDialogRequest &)
{
    return std::nullopt;
}

} // namespace kv
