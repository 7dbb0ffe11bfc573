/*
 * Implements a DialogService that consumes two first-in first-out queues: one of expected message
 * boxes, and one of answers shared by file and folder dialogs. Because that second queue is
 * shared, the script must list file and folder dialogs in the order the code shows them. Every
 * call, matched or not, is appended to a record the test can read afterwards. The installer swaps
 * the global service through setDialogService and puts back the one it displaced.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace kv::test {
namespace {

std::string describe(MessageBoxKind kind, const QString &text)
{
    return std::string(messageBoxKindName(kind)) + " \"" + text.toStdString() + "\"";
}

// Checks the answer against the kind's button set, so a script cannot answer with a button the
// real box would not show.
bool offers(MessageBoxKind kind, MessageBoxButton answer)
{
    const auto &buttons = messageBoxStyle(kind).buttons;
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const auto &spec) { return spec.button == answer; });
}

std::string describe(const FileDialogRequest &request)
{
    return std::string(request.mode == FileDialogMode::Save ? "save" : "open") + " dialog \"" +
           request.title.toStdString() + "\" (filter \"" + request.filter.toStdString() + "\")";
}

QString absoluteIn(const QString &folder, const QString &name)
{
    // With an empty folder, a relative name is resolved against the process's current directory.
    if (QFileInfo(name).isAbsolute() || folder.isEmpty())
        return QFileInfo(name).absoluteFilePath();
    return QDir(folder).absoluteFilePath(name);
}

} // namespace

ScriptedDialogService::~ScriptedDialogService()
{
    // Running the check here means a test that forgets to call verifyAllUsed still fails for its
    // unused entries.
    verifyAllUsed();
}

void ScriptedDialogService::expectBox(MessageBoxKind kind, const QString &textPart, MessageBoxButton answer)
{
    if (!offers(kind, answer))
        ADD_FAILURE() << "scripted answer " << messageBoxButtonName(answer) << " is not a button of "
                      << messageBoxKindName(kind);
    m_expectedBoxes.push_back({kind, textPart, false, answer});
}

void ScriptedDialogService::expectExactBox(MessageBoxKind kind, const QString &text, MessageBoxButton answer)
{
    if (!offers(kind, answer))
        ADD_FAILURE() << "scripted answer " << messageBoxButtonName(answer) << " is not a button of "
                      << messageBoxKindName(kind);
    m_expectedBoxes.push_back({kind, text, true, answer});
}

void ScriptedDialogService::answerFileDialog(const FileAnswer &answer)
{
    m_dialogAnswers.push_back({false, answer});
}

void ScriptedDialogService::answerFileDialog(const QString &name, int filterIndex)
{
    answerFileDialog(FileAnswer{{name}, QString(), filterIndex, false});
}

void ScriptedDialogService::cancelFileDialog()
{
    answerFileDialog(FileAnswer{{}, QString(), 0, true});
}

void ScriptedDialogService::answerFolderDialog(const QString &folder)
{
    m_dialogAnswers.push_back({true, FileAnswer{{}, folder, 0, false}});
}

void ScriptedDialogService::cancelFolderDialog()
{
    m_dialogAnswers.push_back({true, FileAnswer{{}, QString(), 0, true}});
}

void ScriptedDialogService::verifyAllUsed()
{
    for (const ExpectedBox &expected : m_expectedBoxes)
        ADD_FAILURE() << "scripted box never shown: " << describe(expected.kind, expected.text);
    // Names and folder are streamed back to back, since a file answer has only names and a folder
    // answer only a folder.
    for (const DialogAnswer &answer : m_dialogAnswers)
        ADD_FAILURE() << "scripted " << (answer.folder ? "folder" : "file") << " dialog answer never used: \""
                      << answer.file.names.join(QLatin1Char(',')).toStdString()
                      << answer.file.folder.toStdString() << "\"";
    // Clearing them keeps the later destructor call from reporting the same entries twice.
    m_expectedBoxes.clear();
    m_dialogAnswers.clear();
}

MessageBoxButton ScriptedDialogService::box(MessageBoxKind kind, const QString &caption, const QString &text)
{
    // The kind's escape button is the fallback answer for an unscripted or mismatched box.
    MessageBoxButton answer = messageBoxStyle(kind).escape;
    if (m_expectedBoxes.empty()) {
        ADD_FAILURE() << "unscripted message box: " << describe(kind, text);
    } else {
        const ExpectedBox expected = m_expectedBoxes.front();
        // The entry is consumed even when it does not match, so one surprise box does not shift
        // every later expectation onto the wrong box.
        m_expectedBoxes.pop_front();
        const bool textMatches = expected.exact ? text == expected.text : text.contains(expected.text);
        if (expected.kind != kind || !textMatches)
            ADD_FAILURE() << "message box " << describe(kind, text) << " shown where the script expects "
                          << (expected.exact ? "" : "one containing ")
                          << describe(expected.kind, expected.text);
        else
            answer = expected.answer;
    }
    // The box is recorded with the answer actually returned, the fallback included.
    m_boxes.append({kind, caption, text, answer});
    return answer;
}

FileDialogResult ScriptedDialogService::fileDialog(const FileDialogRequest &request)
{
    FileDialogResult result;
    // On refusal and on cancel the result is returned untouched, with only the filter index copied
    // from the request.
    result.filterIndex = request.filterIndex;
    // refuse captures result by reference and records the same unaccepted result that it returns.
    const auto refuse = [&](const std::string &why) {
        ADD_FAILURE() << describe(request) << ": " << why;
        m_fileDialogs.append({request, result});
        return result;
    };
    if (m_dialogAnswers.empty())
        return refuse("no scripted answer");
    const DialogAnswer answer = m_dialogAnswers.front();
    m_dialogAnswers.pop_front();
    if (answer.folder)
        return refuse("the script has a folder dialog here");
    if (answer.file.cancel) {
        m_fileDialogs.append({request, result});
        return result;
    }
    const int filterCount = int(parseFileFilter(request.filter).size());
    // Example: with two filters, a scripted index of 3 fails the range check, while a scripted 0
    // skips the check and takes the request's index unchecked.
    const int filterIndex = answer.file.filterIndex == 0 ? request.filterIndex : answer.file.filterIndex;
    if (answer.file.filterIndex != 0 && (filterIndex < 1 || filterIndex > filterCount))
        return refuse("the scripted filter index " + std::to_string(filterIndex) + " is not in the filter");
    if (answer.file.names.isEmpty())
        return refuse("the scripted answer names no file");
    if (answer.file.names.size() > 1 && !request.multiSelect)
        return refuse("several files scripted for a dialog without multiple selection");
    const QString folder = answer.file.folder.isEmpty() ? request.initialFolder : answer.file.folder;
    QStringList names;
    for (const QString &name : answer.file.names) {
        const QString path = withDefaultExtension(absoluteIn(folder, name), request.defaultExtension);
        // Multiple selection is treated like must-exist: every chosen file has to be an existing
        // regular file.
        if ((request.fileMustExist || request.multiSelect) && !QFileInfo(path).isFile())
            return refuse("the dialog accepts only existing files, and " + path.toStdString() + " is none");
        names.append(path);
    }
    result.accepted = true;
    result.fileNames = names;
    result.filterIndex = filterIndex;
    m_fileDialogs.append({request, result});
    return result;
}

std::optional<QString> ScriptedDialogService::folderDialog(const FolderDialogRequest &request)
{
    std::optional<QString> result;
    const auto refuse = [&](const std::string &why) {
        ADD_FAILURE() << "folder dialog \"" << request.title.toStdString() << "\": " << why;
        m_folderDialogs.append({request, result});
        return result;
    };
    if (m_dialogAnswers.empty())
        return refuse("no scripted answer");
    const DialogAnswer answer = m_dialogAnswers.front();
    m_dialogAnswers.pop_front();
    if (!answer.folder)
        return refuse("the script has a file dialog here");
    // A cancelled folder answer leaves result empty, which is the dialog's cancel value.
    if (!answer.file.cancel) {
        // A relative scripted folder is resolved against the current directory before the
        // existence check.
        const QString folder = QDir(answer.file.folder).absolutePath();
        if (!QFileInfo(folder).isDir())
            return refuse("the scripted folder " + folder.toStdString() + " does not exist");
        result = folder;
    }
    m_folderDialogs.append({request, result});
    return result;
}

DialogServiceInstaller::DialogServiceInstaller(DialogService &service)
    : m_previous(setDialogService(&service))
{
}

DialogServiceInstaller::~DialogServiceInstaller()
{
    // Restoring the previous pointer lets installers nest, as long as they end in reverse order.
    setDialogService(m_previous);
}

} // namespace kv::test
