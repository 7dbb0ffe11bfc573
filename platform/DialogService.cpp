/*
 * Supplies the program's message boxes and file dialogs through a replaceable service. A fixed
 * table maps each kind of box to its caption, icon, buttons and default button. Helpers turn a
 * "|"-separated filter string and a default extension into what the dialogs need. showBox,
 * chooseFile and chooseFolder may be called from any thread: the work is carried to the main
 * thread and the caller blocks until the answer returns. dialogs() hands out the service last
 * passed to setDialogService, or a Qt-based one while none is set.
 */
#include "platform/DialogService.h"

#include "platform/Application.h"
#include "platform/QtDialogService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace kv {
namespace {

using B = MessageBoxButton;

const QString fehler = QStringLiteral("Fehler");
const QString warnung = QStringLiteral("Warnung");
const QString bestaetigen = QStringLiteral("Bestätigen");

MessageBoxButtonSpec button(B which, const char *caption)
{
    return {which, QString::fromUtf8(caption)};
}

// Each style lists its buttons in display order, then the default button; an "&" in a caption
// marks the letter Qt underlines as the keyboard shortcut.
MessageBoxStyle makeStyle(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Error:
        return {fehler, MessageBoxIcon::Error, {button(B::Cancel, "&Abbrechen")}, B::Cancel};
    case MessageBoxKind::ErrorOkCancel:
        return {
            fehler, MessageBoxIcon::Error, {button(B::Ok, "OK"), button(B::Cancel, "Abbrechen")}, B::Cancel};
    case MessageBoxKind::WarningCancel:
        return {warnung, MessageBoxIcon::Warning, {button(B::Cancel, "&Abbrechen")}, B::Cancel};
    case MessageBoxKind::WarningYesNo:
        return {warnung, MessageBoxIcon::Warning, {button(B::Yes, "&Ja"), button(B::No, "&Nein")}, B::No};
    case MessageBoxKind::WarningYesCancel:
        return {warnung,
                MessageBoxIcon::Warning,
                {button(B::Yes, "&Ja"), button(B::Cancel, "&Abbrechen")},
                B::Cancel};
    case MessageBoxKind::WarningOk:
        return {warnung, MessageBoxIcon::Warning, {button(B::Ok, "OK")}, B::Ok};
    case MessageBoxKind::ConfirmYesNo:
        return {
            bestaetigen, MessageBoxIcon::Question, {button(B::Yes, "&Ja"), button(B::No, "&Nein")}, B::No};
    case MessageBoxKind::ConfirmOkCancel:
        return {bestaetigen,
                MessageBoxIcon::Question,
                {button(B::Ok, "OK"), button(B::Cancel, "Abbrechen")},
                B::Cancel};
    case MessageBoxKind::Information:
        return {QStringLiteral("Information"), MessageBoxIcon::Information, {button(B::Ok, "OK")}, B::Ok};
    case MessageBoxKind::Notice:
        // An empty caption here is replaced by the application's title in messageBoxCaption.
        return {QString(), MessageBoxIcon::None, {button(B::Ok, "OK")}, B::Ok};
    case MessageBoxKind::ApplicationError:
        return {QString(), MessageBoxIcon::Error, {button(B::Ok, "OK")}, B::Ok};
    case MessageBoxKind::Question:
        // These buttons carry no caption text of their own.
        return {QStringLiteral("Frage"),
                MessageBoxIcon::Question,
                {{B::Yes, QString()}, {B::No, QString()}},
                B::No};
    }
    return {};
}

// Runs a dialog step on the main thread and hands its result back to the calling thread.
template <class Step> auto onMainThread(Step step) -> decltype(step())
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object, or on the main thread already, the step runs directly; a
    // blocking queued call from the main thread to itself would never return.
    if (app == nullptr || QThread::currentThread() == app->thread())
        return step();
    decltype(step()) result{};
    // BlockingQueuedConnection keeps the caller waiting until the lambda has run, so capturing
    // step and result by reference stays valid.
    QMetaObject::invokeMethod(
        app, [&] { result = step(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Read by worker threads that ask for the service, written by tests between their steps.
std::atomic<DialogService *> installed{nullptr};

} // namespace

const MessageBoxStyle &messageBoxStyle(MessageBoxKind kind)
{
    // Built once, in enum order from 0 to Question, so a kind's value is its index in the list.
    // This holds only while Question is the last kind and the values run without gaps.
    static const QList<MessageBoxStyle> styles = [] {
        QList<MessageBoxStyle> all;
        for (int k = 0; k <= int(MessageBoxKind::Question); ++k)
            all.append(makeStyle(MessageBoxKind(k)));
        return all;
    }();
    return styles[int(kind)];
}

QString messageBoxCaption(MessageBoxKind kind)
{
    const QString &caption = messageBoxStyle(kind).caption;
    return caption.isEmpty() ? applicationTitle() : caption;
}

const char *messageBoxKindName(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Error:
        return "Error";
    case MessageBoxKind::ErrorOkCancel:
        return "ErrorOkCancel";
    case MessageBoxKind::WarningCancel:
        return "WarningCancel";
    case MessageBoxKind::WarningYesNo:
        return "WarningYesNo";
    case MessageBoxKind::WarningYesCancel:
        return "WarningYesCancel";
    case MessageBoxKind::WarningOk:
        return "WarningOk";
    case MessageBoxKind::ConfirmYesNo:
        return "ConfirmYesNo";
    case MessageBoxKind::ConfirmOkCancel:
        return "ConfirmOkCancel";
    case MessageBoxKind::Information:
        return "Information";
    case MessageBoxKind::Notice:
        return "Notice";
    case MessageBoxKind::ApplicationError:
        return "ApplicationError";
    case MessageBoxKind::Question:
        return "Question";
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return "?";
}

const char *messageBoxButtonName(MessageBoxButton button)
{
    switch (button) {
    case B::Ok:
        return "Ok";
    case B::Cancel:
        return "Cancel";
    case B::Yes:
        return "Yes";
    case B::No:
        return "No";
    }
    return "?";
}

QList<FileFilter> parseFileFilter(const QString &filter)
{
    QList<FileFilter> filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The string alternates description and patterns: "Texte|*.txt; *.log|Alle|*.*" gives {Texte,
    // [*.txt, *.log]} and {Alle, [*]}. A trailing "|" leaves an empty pair, which is skipped.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QString();
        if (description.isEmpty() && patternText.isEmpty())
            continue;
        QStringList patterns;
        for (QString pattern : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns.append(pattern);
        }
        // A description without patterns, as the last part of an odd count, matches every file.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        filters.append({description, patterns});
    }
    return filters;
}

QString normalizedExtension(const QString &defaultExtension)
{
    // Only one leading "*" and one "." are stripped: " *.txt " gives "txt", while "*.*" gives "*",
    // which the check below rejects.
    QString extension = defaultExtension.trimmed();
    if (extension.startsWith(QLatin1Char('*')))
        extension.remove(0, 1);
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    // A pattern such as "*.*" names no extension.
    if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return QString();
    return extension;
}

QString withDefaultExtension(const QString &path, const QString &defaultExtension)
{
    const QString extension = normalizedExtension(defaultExtension);
    // Only the part after the last "/" counts, so a dot in a folder name does not stop the
    // extension being added. "/a.b/report" with "*.txt" gives "/a.b/report.txt". "/a/report.csv"
    // and "/a/" stay as they are.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (extension.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + extension;
}

MessageBoxButton DialogService::showBox(MessageBoxKind kind, const QString &text)
{
    // The caption is looked up inside the step, so applicationTitle() is also read on the main
    // thread.
    return onMainThread([&] { return box(kind, messageBoxCaption(kind), text); });
}

FileDialogResult DialogService::chooseFile(const FileDialogRequest &request)
{
    return onMainThread([&] { return fileDialog(request); });
}

std::optional<QString> DialogService::chooseFolder(const FolderDialogRequest &request)
{
    return onMainThread([&] { return folderDialog(request); });
}

DialogService &dialogs()
{
    // Created on first use and kept for the program's life; it is used whenever no service has
    // been installed.
    static QtDialogService qtService;
    DialogService *service = installed.load();
    return service != nullptr ? *service : qtService;
}

DialogService *setDialogService(DialogService *service)
{
    // Returns the previously installed service so a test can put it back; passing nullptr returns
    // dialogs() to the Qt service.
    return installed.exchange(service);
}

} // namespace kv
