#include "cataloguer/kv/SorryOld.h"

#include "cataloguer/core/Artwork.h"
#include "components/Label3d.h"
#include "controls/TFont.h"

#include "ui_SorryOld.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

TSorry *Sorry = nullptr;

TSorry::TSorry(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TSorry>())
{
    m_ui->setupUi(this);

    Label3D1 = new kv::TLabel3D(m_ui->Panel1);
    Label3D1->setObjectName(QStringLiteral("Label3D1"));
    Label3D1->setAutoSize(false);
    kv::TFont *font = Label3D1->fontObject();
    font->setName(QStringLiteral("Times New Roman"));
    font->setHeight(-29);
    font->setStyle(kv::ctl::TFontStyles(kv::ctl::fsBold));
    font->setColor(QColor(255, 0, 255));
    Label3D1->setAlignment(kv::ctl::taCenter);
    Label3D1->setCaption(QStringLiteral("SORRY!"));
    Label3D1->setLabelStyle(kv::TLabel3D::lsLowered);

    // Top to bottom, each text as tall as it needs with the face at hand, so no line is cut or covered;
    // the notice grows downwards when the texts need more than the designed height.
    int y = m_ui->Label1->y();
    const auto place = [&y](QWidget *widget, int height, int gap) {
        widget->setGeometry(widget->x(), y, widget->width(), height);
        y += height + gap;
    };
    place(m_ui->Label1, m_ui->Label1->heightForWidth(m_ui->Label1->width()), 2);
    Label3D1->setGeometry(8, y, 265, 38);
    y += 38 + 2;
    place(m_ui->Label2, m_ui->Label2->heightForWidth(m_ui->Label2->width()), 2);
    place(m_ui->Label3, m_ui->Label3->height(), 2);
    place(m_ui->RxSpeedButton1, m_ui->RxSpeedButton1->height(), 7);
    const int height = std::max(233, y);
    m_ui->Panel1->resize(281, height);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(281, height);

    m_ui->RxSpeedButton1->setIcon(kv::artwork::closeGlyph());
    // The zero-sized button is the cancel button: Esc closes the notice through it.
    m_ui->Button1->setAutoDefault(false);
    m_ui->Button1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TSorry::RxSpeedButton1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TSorry::Button1Click);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TSorry::~TSorry()
{
    if (Sorry == this)
        Sorry = nullptr;
}

void TSorry::RxSpeedButton1Click()
{
    close();
}

void TSorry::Button1Click()
{
    close();
}

void showSorry(QWidget *owner)
{
    auto notice = std::make_unique<TSorry>(owner);
    Sorry = notice.get();
    notice->exec();
}
