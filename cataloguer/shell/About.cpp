#include "cataloguer/shell/About.h"

#include "cataloguer/shell/Artwork.h"

#include "ui_About.h"

#include <QKeyEvent>

TInfoBox *InfoBox = nullptr;

TInfoBox::TInfoBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TInfoBox>())
{
    m_ui->setupUi(this);
    setProperty("helpContext", 52);
    m_ui->RxSpeedButton1->setIcon(kv::artwork::closeGlyph());
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TInfoBox::RxSpeedButton1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TInfoBox::Button1Click);
}

TInfoBox::~TInfoBox() = default;

void TInfoBox::RxSpeedButton1Click()
{
    if (InfoBox != nullptr)
        InfoBox->close();
}

void TInfoBox::Button1Click()
{
    if (InfoBox != nullptr)
        InfoBox->close();
}

void TInfoBox::keyPressEvent(QKeyEvent *event)
{
    // Button1 is the box's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_ui->Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
