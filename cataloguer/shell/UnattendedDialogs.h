#pragma once

#include "platform/DialogService.h"

namespace kv {

// The dialog service of a run that ends by itself and has no screen (a script's or cron's
// "kv32 DIR <folder> CLOSE" or "kv32 SCANALL"): no box waits for somebody who is not there. What a box
// would say goes to standard error ("kv32: " and the text) and to the log, and the box answers as
// closing it would, which is never a "go on" to overwrite or delete; file and folder dialogs are
// cancelled.
class UnattendedDialogs : public DialogService {
public:
    // Puts the service in place for this run when the run ends by itself without a screen; takes it
    // away again when it goes.
    UnattendedDialogs();
    ~UnattendedDialogs() override;
    UnattendedDialogs(const UnattendedDialogs &) = delete;
    UnattendedDialogs &operator=(const UnattendedDialogs &) = delete;

protected:
    MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QString> folderDialog(const FolderDialogRequest &request) override;

private:
    bool m_installed = false;
};

} // namespace kv
