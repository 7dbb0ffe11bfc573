#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv {

// The message boxes the programs show. Each kind fixes caption, icon and buttons, so a caller names
// the situation and never composes a box of its own.
enum class MessageBoxKind {
    Error,            // "Fehler", error icon, "&Abbrechen": most failures
    ErrorOkCancel,    // "Fehler", error icon, "OK" / "Abbrechen": asking for a missing medium
    WarningCancel,    // "Warnung", warning icon, "&Abbrechen": a running scan blocks a command
    WarningYesNo,     // "Warnung", warning icon, "&Ja" / "&Nein": before overwriting or deleting
    WarningYesCancel, // "Warnung", warning icon, "&Ja" / "&Abbrechen": before a whole table is emptied
    WarningOk,        // "Warnung", warning icon, "OK": the installer's failures
    ConfirmYesNo,     // "Bestätigen", question icon, "&Ja" / "&Nein": the other questions
    ConfirmOkCancel,  // "Bestätigen", question icon, "OK" / "Abbrechen": deleting a record in a navigator
    Information,      // "Information", information icon, "OK": the end of a scan or an install
    Notice,           // application title, no icon, "OK": notices and some failures
    ApplicationError, // application title, error icon, "OK": a failure nobody handled on its way
    Question,         // "Frage", question icon, the system's Yes and No (Qt's own translated texts)
};

enum class MessageBoxButton { Ok, Cancel, Yes, No };

enum class MessageBoxIcon { None, Error, Warning, Question, Information };

struct MessageBoxButtonSpec {
    MessageBoxButton button;
    QString caption; // empty: the platform's own translated text for the button
};

struct MessageBoxStyle {
    QString caption; // empty: the application title at the time the box is shown
    MessageBoxIcon icon;
    QList<MessageBoxButtonSpec> buttons; // the first is the default; Qt orders them as the desktop does
    MessageBoxButton escape;             // what Esc or closing the window answers; never a "go on"
};

const MessageBoxStyle &messageBoxStyle(MessageBoxKind kind);
// The caption a box of this kind gets now.
QString messageBoxCaption(MessageBoxKind kind);
const char *messageBoxKindName(MessageBoxKind kind);
const char *messageBoxButtonName(MessageBoxButton button);

// One entry of a file dialog's filter: what the list shows and the patterns it selects.
struct FileFilter {
    QString description;
    QStringList patterns;
    bool operator==(const FileFilter &) const = default;
};

// Splits "description|pattern|description|pattern" (patterns within an entry separated by ";").
// "*.*" means every file, as it did on the old platform.
QList<FileFilter> parseFileFilter(const QString &filter);

// "DB", ".DB" and "*.DB" all name the extension DB.
QString normalizedExtension(const QString &defaultExtension);
// Appends the default extension to a chosen name whose file-name part has no extension at all.
QString withDefaultExtension(const QString &path, const QString &defaultExtension);

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString filter;      // "description|pattern|..."
    int filterIndex = 1; // the entry shown first, counted from 1 as the list reads
    QString defaultExtension;
    QString initialFolder;
    QString fileName;             // the name preset in the dialog; one with wildcards only narrows the list
    bool overwritePrompt = false; // asks before a chosen existing file is replaced (save dialogs)
    bool fileMustExist = false;
    bool multiSelect = false;
    // What F1 in the dialog opens (the help page of the command that shows it); none: F1 does nothing.
    std::function<void()> help;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList fileNames; // absolute paths, default extension applied
    int filterIndex = 1;   // the entry chosen last, counted from 1

    QString fileName() const { return fileNames.value(0); }
};

struct FolderDialogRequest {
    QString title;
    QString initialFolder;
};

// Every message box and file dialog of the programs goes through this service, so tests can answer
// them. The public calls may come from any thread: they run on the main thread and wait there, as
// every window step of a scan worker must.
class DialogService {
public:
    virtual ~DialogService() = default;

    MessageBoxButton showBox(MessageBoxKind kind, const QString &text);
    FileDialogResult chooseFile(const FileDialogRequest &request);
    // The chosen folder, or nothing when the dialog was cancelled.
    std::optional<QString> chooseFolder(const FolderDialogRequest &request);

protected:
    virtual MessageBoxButton box(MessageBoxKind kind, const QString &caption, const QString &text) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> folderDialog(const FolderDialogRequest &request) = 0;
};

// The service in use: the Qt one unless a test has put another in place.
DialogService &dialogs();
// Puts a service in place and returns the one it replaces; nullptr stands for the Qt one both ways.
DialogService *setDialogService(DialogService *service);

} // namespace kv
