#pragma once

#include "platform/QtDialogService.h"

namespace kv {

// kv32's dialog service for its whole run: boxes and file dialogs are shown while somebody can answer
// them, and no box waits once nobody can: in a run that ends by itself and has no screen (a script's or
// cron's "kv32 DIR <folder> CLOSE" or "kv32 SCANALL"), and in every run once the session ends (also
// while the windows are destroyed at the end). What a box would say then goes to standard error ("kv32: "
// and the text) and to the log, and the box answers as closing it would, which is never a "go on" to
// overwrite or delete; file and folder dialogs are cancelled.
class UnattendedDialogs : public QtDialogService {
public:
    // Puts the service in place; the one in place before comes back when it goes.
    UnattendedDialogs();
    ~UnattendedDialogs() override;
    UnattendedDialogs(const UnattendedDialogs &) = delete;
    UnattendedDialogs &operator=(const UnattendedDialogs &) = delete;

protected:
    MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QString> folderDialog(const FolderDialogRequest &request) override;

private:
    bool nobodyAnswers() const;

    bool m_runWithoutScreen = false;
    DialogService *m_before = nullptr;
};

} // namespace kv
