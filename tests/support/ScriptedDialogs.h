#pragma once

#include "platform/DialogService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace kv::test {

// A dialog service that answers from a script instead of asking anybody. Each box must match the next
// scripted box (kind and text); each file or folder dialog takes the next scripted answer. Whatever
// comes unscripted or does not match fails the current test and is answered the way that does not go
// on (No, Cancel, a cancelled dialog), so the code under test keeps running. Every box and dialog is
// recorded. Scripted answers still unused when the service goes fail the test.
class ScriptedDialogService : public DialogService {
public:
    struct ShownBox {
        MessageBoxKind kind;
        QString caption;
        QString text;
        MessageBoxButton answer;
    };
    struct ShownFileDialog {
        FileDialogRequest request;
        FileDialogResult result;
    };
    struct ShownFolderDialog {
        FolderDialogRequest request;
        std::optional<QString> result;
    };
    // One answer to a file dialog. Relative names are taken in `folder`, or else in the dialog's
    // initial folder; filterIndex 0 keeps the filter the dialog was shown with.
    struct FileAnswer {
        QStringList names;
        QString folder;
        int filterIndex = 0;
        bool cancel = false;
    };

    ScriptedDialogService() = default;
    ~ScriptedDialogService() override;
    ScriptedDialogService(const ScriptedDialogService &) = delete;
    ScriptedDialogService &operator=(const ScriptedDialogService &) = delete;

    // The next box is of this kind, its text contains textPart, and it is answered with answer.
    void expectBox(MessageBoxKind kind, const QString &textPart, MessageBoxButton answer);
    // The same, with the whole text given exactly.
    void expectExactBox(MessageBoxKind kind, const QString &text, MessageBoxButton answer);

    void answerFileDialog(const FileAnswer &answer);
    void answerFileDialog(const QString &name, int filterIndex = 0);
    void cancelFileDialog();
    void answerFolderDialog(const QString &folder);
    void cancelFolderDialog();

    const QList<ShownBox> &boxes() const { return m_boxes; }
    const QList<ShownFileDialog> &fileDialogs() const { return m_fileDialogs; }
    const QList<ShownFolderDialog> &folderDialogs() const { return m_folderDialogs; }
    // Fails the test for every scripted answer not used yet, and forgets them.
    void verifyAllUsed();

protected:
    MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QString> folderDialog(const FolderDialogRequest &request) override;

private:
    struct ExpectedBox {
        MessageBoxKind kind;
        QString text;
        bool exact;
        MessageBoxButton answer;
    };
    struct DialogAnswer {
        bool folder;
        FileAnswer file;
    };

    std::deque<ExpectedBox> m_expectedBoxes;
    std::deque<DialogAnswer> m_dialogAnswers;
    QList<ShownBox> m_boxes;
    QList<ShownFileDialog> m_fileDialogs;
    QList<ShownFolderDialog> m_folderDialogs;
};

// Puts a dialog service in place for its lifetime and then restores the one it found.
class DialogServiceInstaller {
public:
    explicit DialogServiceInstaller(DialogService &service);
    ~DialogServiceInstaller();
    DialogServiceInstaller(const DialogServiceInstaller &) = delete;
    DialogServiceInstaller &operator=(const DialogServiceInstaller &) = delete;

private:
    DialogService *m_previous;
};

// The usual form in a test: a scripted service that is in place from its construction to its end, and
// then checks that the whole script was used.
class ScriptedDialogs : public ScriptedDialogService {
private:
    DialogServiceInstaller m_installer{*this};
};

} // namespace kv::test
