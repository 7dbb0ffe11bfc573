/*
 * A modal drive chooser. choose creates it, publishes it in Laufwerk while it is shown, reads the
 * drive box after exec and frees it. The destructor empties Laufwerk only while it still points at
 * this dialog.
 */
#include "cataloguer/files/Laufw.h"

#include "controls/ScreenCentre.h"
#include "controls/TDriveComboBox.h"

#include <QPushButton>
#include <QVBoxLayout>

TLaufwerk *Laufwerk = nullptr;

TLaufwerk::TLaufwerk(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Laufwerk"));
    setWindowTitle(QStringLiteral("Laufwerk"));
    auto *layout = new QVBoxLayout(this);
    DriveComboBox1 = new kv::TDriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    RxSpeedButton1 = new QPushButton(QStringLiteral("OK"), this);
    RxSpeedButton1->setObjectName(QStringLiteral("RxSpeedButton1"));
    RxSpeedButton1->setDefault(true);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(RxSpeedButton1);
    connect(RxSpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog is at least 177 by 75 pixels, larger if the layout needs it.
    resize(std::max(177, sizeHint().width()), std::max(75, sizeHint().height()));
    kv::centreOnScreen(this);
}

TLaufwerk::~TLaufwerk()
{
    if (Laufwerk == this)
        Laufwerk = nullptr;
}

std::optional<QChar> TLaufwerk::choose(QWidget *owner)
{
    auto *chooser = new TLaufwerk(owner);
    Laufwerk = chooser;
    const bool confirmed = chooser->exec() == QDialog::Accepted;
    // The drive is read before the dialog is deleted, even after a cancel; only confirmed decides
    // whether it is used.
    const QChar letter = chooser->DriveComboBox1->drive();
    chooser->hide();
    delete chooser;
    if (!confirmed || letter.isNull())
        return std::nullopt;
    return letter.toUpper();
}
