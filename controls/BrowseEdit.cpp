/*
 * The browse action runs the subclass's dialog only while the edit is enabled and writable, and
 * takeAnswer gives a chosen or dropped path the same effect as typing. A drag is taken only when
 * its first URL is a local file that droppedText turns into non-empty text; anything else goes to
 * QLineEdit's own handling, so plain text can still be dropped.
 */
#include "controls/BrowseEdit.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kv {

BrowseEdit::BrowseEdit(QWidget *parent) : QLineEdit(parent)
{
    m_browse = new QAction(this);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setToolTip(QStringLiteral("Durchsuchen..."));
    addAction(m_browse, QLineEdit::TrailingPosition);
    connect(m_browse, &QAction::triggered, this, &BrowseEdit::browse);
    setAcceptDrops(true);
}

void BrowseEdit::setAcceptFiles(bool accept)
{
    m_acceptFiles = accept;
}

void BrowseEdit::browse()
{
    if (!isEnabled() || isReadOnly())
        return;
    runDialog();
}

QString BrowseEdit::startFolder(bool textIsFolder) const
{
    QString current = text().trimmed();
    // Strips one pair of surrounding double quotes, as a pasted path may carry, before the path is
    // looked up.
    if (current.size() >= 2 && current.startsWith(QLatin1Char('"')) && current.endsWith(QLatin1Char('"')))
        current = current.mid(1, current.size() - 2);
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        // A folder is used only when the subclass asks for it; otherwise the start is the folder
        // that holds the named file. The folder must exist, or InitialDir is used.
        const QString folder = textIsFolder && info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return m_initialDir;
}

void BrowseEdit::takeAnswer(const QString &answer)
{
    setText(answer);
    setModified(true);
    // setText emits only textChanged, so textEdited is emitted here as well, and listeners for
    // user edits also see dialog answers and drops.
    emit textEdited(answer);
}

QString BrowseEdit::droppedPath(const QMimeData *mime) const
{
    if (!m_acceptFiles || isReadOnly() || !mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    // Only the first URL counts: a multi-file drag uses the first file, and a first URL that is
    // not local refuses the whole drag.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return droppedText(urls.first().toLocalFile());
}

void BrowseEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void BrowseEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void BrowseEdit::dropEvent(QDropEvent *event)
{
    const QString path = droppedPath(event->mimeData());
    if (path.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    takeAnswer(path);
}

} // namespace kv
