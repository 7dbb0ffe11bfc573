#include "cataloguer/catalogue/SavePrompt.h"

#include "components/Label3d.h"
#include "controls/TFont.h"

#include "ui_SavePrompt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace kv {

SavePrompt::SavePrompt(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::SavePrompt>())
{
    m_ui->setupUi(this);

    // The question is sized to its text, as a word-wrapped label with AutoSize grows downwards: a face
    // wider than designed takes a third line instead of losing one.
    QLabel *question = m_ui->Label2;
    QFont questionFont(QStringLiteral("Times New Roman"));
    questionFont.setPixelSize(16);
    questionFont.setBold(true);
    question->setFont(questionFont);
    const int designedHeight = question->height();
    question->setFixedHeight(std::max(designedHeight, question->heightForWidth(question->width())));
    // What the question grew by moves the buttons and the window's bottom down with it, so no line of
    // the text ever lies under the buttons.
    const int grown = question->height() - designedHeight;
    for (QWidget *button : {static_cast<QWidget *>(m_ui->YES), static_cast<QWidget *>(m_ui->NO)})
        button->move(button->x(), button->y() + grown);
    m_ui->Panel1->resize(m_ui->Panel1->width(), m_ui->Panel1->height() + grown);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(281, 161 + grown);

    Label3D1 = new TLabel3D(m_ui->Panel1);
    Label3D1->setObjectName(QStringLiteral("Label3D1"));
    Label3D1->setAutoSize(false);
    Label3D1->setGeometry(9, 0, 262, 55);
    TFont *font = Label3D1->fontObject();
    font->setName(QStringLiteral("Times New Roman"));
    font->setHeight(-48);
    font->setStyle(ctl::TFontStyles(ctl::fsBold));
    font->setColor(QColor(0, 0, 255));
    Label3D1->setCaption(QStringLiteral("ACHTUNG!"));
    Label3D1->setLabelStyle(TLabel3D::lsLowered);
    Label3D1->lower();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    connect(m_ui->YES, &QToolButton::clicked, this, [this] { yesClicked(); });
    connect(m_ui->NO, &QToolButton::clicked, this, [this] { noClicked(); });
}

SavePrompt::~SavePrompt() = default;

void SavePrompt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SavePrompt::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace kv
