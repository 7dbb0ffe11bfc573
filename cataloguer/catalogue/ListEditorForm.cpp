/*
 * Edits the text of the list file of one kind in a modal dialog. On OK the text is written back,
 * and the open record editor reloads that list. The file is read again each time the program shows
 * the dialog. A failed read empties the box and sets m_readFailed, which then keeps OK from
 * overwriting the stored file. Return is a line end in the box, and Esc closes nothing.
 */
#include "cataloguer/catalogue/ListEditorForm.h"

#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "controls/ScreenCentre.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

ListEditorForm::ListEditorForm(ListFile::Kind kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_fileName(ListFile::fileName(kind))
{
    setWindowTitle(QStringLiteral("Liste editieren"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Einträge:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Long entries scroll sideways instead of wrapping, so each line in the box is one line of
    // text.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label1->setBuddy(Memo1);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);

    auto *buttons = new QHBoxLayout;
    RxSpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    RxSpeedButton1->setObjectName(QStringLiteral("RxSpeedButton1"));
    RxSpeedButton2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    RxSpeedButton2->setObjectName(QStringLiteral("RxSpeedButton2"));
    // Speed buttons never take Return as the default button: Return is a line end in the box.
    for (QPushButton *button : {RxSpeedButton1, RxSpeedButton2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(RxSpeedButton1);
    buttons->addWidget(RxSpeedButton2);
    layout->addLayout(buttons);
    connect(RxSpeedButton1, &QPushButton::clicked, this, &ListEditorForm::RxSpeedButton1Click);
    connect(RxSpeedButton2, &QPushButton::clicked, this, &ListEditorForm::RxSpeedButton2Click);

    resize(360, 420);
    FormCreate();
}

void ListEditorForm::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void ListEditorForm::FormShow()
{
    try {
        Memo1->setPlainText(ListFile::readText(m_fileName));
        // Cleared on each good read, so a later showing that reads the file can save again.
        m_readFailed = false;
    } catch (const Error &error) {
        Memo1->clear();
        m_readFailed = true;
        dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
    }
}

void ListEditorForm::RxSpeedButton1Click()
{
    // The stored list could not be read: it is kept, and what was typed is not thrown away unsaid.
    if (m_readFailed && !Memo1->toPlainText().isEmpty()) {
        dialogs().showBox(
            MessageBoxKind::Error,
            QStringLiteral("Die Liste wird nicht gespeichert: die Datei %1 konnte nicht gelesen "
                           "werden, und ihre Einträge bleiben, wie sie sind.")
                .arg(m_fileName));
        return;
    }
    if (!m_readFailed) {
        try {
            // The editor reloads only after the write has succeeded. Either failure shows its
            // error and keeps the dialog open with the text.
            ListFile::writeText(m_fileName, Memo1->toPlainText());
        } catch (const Error &error) {
            dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
            return;
        }
        try {
            if (Programmdateneingeben != nullptr)
                Programmdateneingeben->reloadList(m_kind);
        } catch (const Error &error) {
            dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
            return;
        }
    }
    accept();
}

void ListEditorForm::RxSpeedButton2Click()
{
    reject();
}

void ListEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from the window system, such as a restore, neither centre the dialog nor reread the
    // file, so typed text is not replaced.
    if (event->spontaneous())
        return;
    kv::centreOnScreen(this);
    FormShow();
}

void ListEditorForm::keyPressEvent(QKeyEvent *event)
{
    // The form has no cancel button, so Esc closes nothing.
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, so QDialog's own Esc handling, which would reject the
        // dialog, never runs.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kv
