/*
 * Implements the dialog service with local Qt dialogs run by exec() over the active window. box
 * builds a QMessageBox from the style of its kind, maps our icons and buttons to Qt's and returns
 * the button that was clicked. fileDialog turns a request into a non-native QFileDialog and
 * returns the chosen names along with the chosen filter as a 1-based index. folderDialog returns
 * one folder, or nothing on cancel.
 */
#include "platform/QtDialogService.h"

#include "platform/ShownFileName.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

namespace kv {
namespace {

QMessageBox::Icon qtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::None:
        return QMessageBox::NoIcon;
    case MessageBoxIcon::Error:
        return QMessageBox::Critical;
    case MessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case MessageBoxIcon::Question:
        return QMessageBox::Question;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(MessageBoxButton button)
{
    switch (button) {
    case MessageBoxButton::Ok:
        return QMessageBox::Ok;
    case MessageBoxButton::Cancel:
        return QMessageBox::Cancel;
    case MessageBoxButton::Yes:
        return QMessageBox::Yes;
    case MessageBoxButton::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Roles matter only for buttons with a caption of their own; standard buttons already carry their
// role.
QMessageBox::ButtonRole buttonRole(MessageBoxButton button)
{
    switch (button) {
    case MessageBoxButton::Ok:
        return QMessageBox::AcceptRole;
    case MessageBoxButton::Cancel:
        return QMessageBox::RejectRole;
    case MessageBoxButton::Yes:
        return QMessageBox::YesRole;
    case MessageBoxButton::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::InvalidRole;
}

bool hasWildcards(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

MessageBoxButton QtDialogService::box(MessageBoxKind kind, const QString &caption, const QString &text)
{
    const MessageBoxStyle &style = messageBoxStyle(kind);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setIcon(qtIcon(style.icon));
    // Messages carry file names and system texts: never let a "<" turn them into markup.
    box.setTextFormat(Qt::PlainText);
    QString shown = text;
    // Each "\r\n" pair becomes a single "\n", so a line ends only once.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    QHash<QAbstractButton *, MessageBoxButton> answers;
    for (const MessageBoxButtonSpec &spec : style.buttons) {
        // A spec without a caption gets Qt's standard button with Qt's text; one with a caption
        // gets a custom button with the matching role.
        QAbstractButton *button = spec.caption.isEmpty()
                                      ? box.addButton(standardButton(spec.button))
                                      : box.addButton(spec.caption, buttonRole(spec.button));
        answers.insert(button, spec.button);
        // The first button in the style becomes the default.
        if (answers.size() == 1)
            box.setDefaultButton(qobject_cast<QPushButton *>(button));
        if (spec.button == style.escape)
            box.setEscapeButton(button);
    }
    // A short text alone would make the box narrower than its caption in the title bar, beside the title
    // bar's icon and buttons (which take about 120 pixels).
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The spacer fills a new bottom row spanning every column, so its width sets the box's minimum
    // width: the caption's width in bold plus 120 pixels.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(QFontMetrics(titleFont).horizontalAdvance(caption) + 120, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    // Closing the box without a known button, where clickedButton is null or not in answers,
    // answers as the escape button.
    return answers.value(box.clickedButton(), style.escape);
}

FileDialogResult QtDialogService::fileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filters are given as "description (patterns)" so Qt finds the patterns; the list shows the
    // descriptions alone, as written.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    // Multi-select takes precedence. An Open dialog that needs an existing file picks exactly one;
    // Save, or an Open without that need, accepts any name.
    if (request.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.fileMustExist && request.mode == FileDialogMode::Open)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Without an overwrite prompt, Qt is told not to ask before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);

    QStringList nameFilters;
    QStringList descriptions;
    for (const FileFilter &filter : parseFileFilter(request.filter)) {
        descriptions.append(filter.description);
        nameFilters.append(filter.description + QStringLiteral(" (") +
                           filter.patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // filterIndex is 1-based. An index out of range, such as 0 or one past the list, falls
        // back to the first filter.
        dialog.selectNameFilter(nameFilters.value(request.filterIndex - 1, nameFilters.first()));
    }
    // The default extension is passed through normalizedExtension before Qt appends it to names
    // typed without one.
    dialog.setDefaultSuffix(normalizedExtension(request.defaultExtension));
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    // A preset such as "*.KV" only narrows the list, which the filter already does.
    if (!request.fileName.isEmpty() && !hasWildcards(request.fileName))
        dialog.selectFile(request.fileName);
    if (request.help) {
        auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
        QObject::connect(helpKey, &QShortcut::activated, &dialog, request.help);
    }

    FileDialogResult result;
    // A cancelled dialog still returns the requested filter index, with accepted false and no
    // names.
    result.filterIndex = request.filterIndex;
    if (dialog.exec() != QDialog::Accepted)
        return result;
    result.accepted = true;
    // Names whose bytes are no UTF-8 come back from Qt's dialog with those bytes replaced.
    for (const QString &name : dialog.selectedFiles())
        result.fileNames.append(shownFileName::toStored(name));
    // Some Qt versions report the entry as the list shows it, without the patterns.
    qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
    if (chosen < 0)
        chosen = descriptions.indexOf(dialog.selectedNameFilter());
    // When neither form matches, the requested index stays.
    if (chosen >= 0)
        result.filterIndex = int(chosen) + 1;
    return result;
}

std::optional<QString> QtDialogService::folderDialog(const FolderDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    // A dialog accepted with nothing selected counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace kv
