#pragma once

#include <QLineEdit>

class QAction;
class QMimeData;

namespace kv {

// A one-line edit with a browse button at its right end (the action named "browse"): the button opens
// the dialog of the subclass through the dialog service, and a file or folder dragged from the desktop
// or a file manager onto the edit while AcceptFiles is on takes its place as the text. Every change of
// the text, typed, chosen or dropped, is a textChanged().
class BrowseEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AcceptFiles READ acceptFiles WRITE setAcceptFiles)
    Q_PROPERTY(QString DialogTitle READ dialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QString InitialDir READ initialDir WRITE setInitialDir)

public:
    explicit BrowseEdit(QWidget *parent = nullptr);

    bool acceptFiles() const { return m_acceptFiles; }
    void setAcceptFiles(bool accept);
    QString dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    // Where the dialog starts when the text names no existing folder.
    QString initialDir() const { return m_initialDir; }
    void setInitialDir(const QString &folder) { m_initialDir = folder; }

    QAction *browseAction() const { return m_browse; }
    // Opens the dialog and takes its answer; a cancelled dialog changes nothing.
    void browse();

protected:
    virtual void runDialog() = 0;
    // The text a dropped local path gives; empty refuses it.
    virtual QString droppedText(const QString &path) const = 0;
    // The existing folder the text names (itself or the folder of the file it names), else InitialDir.
    QString startFolder(bool textIsFolder) const;
    void takeAnswer(const QString &text);

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString droppedPath(const QMimeData *mime) const;

    QAction *m_browse;
    bool m_acceptFiles = true;
    QString m_dialogTitle;
    QString m_initialDir;
};

} // namespace kv
