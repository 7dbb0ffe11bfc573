#pragma once

#include "platform/DialogService.h"

namespace kv {

// Message boxes as QMessageBox with the exact captions of their kind, file and folder dialogs as Qt's
// own (non-native) QFileDialog, which behaves the same on every desktop and without a display server.
// Each runs modally over the active window.
class QtDialogService : public DialogService {
protected:
    MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QString> folderDialog(const FolderDialogRequest &request) override;
};

} // namespace kv
