/*
 * Connects the shared about box. The caller's description builds the contents first; the two named
 * buttons are then found and connected to handlers that close whichever box the global InfoBox
 * holds. Esc with no modifiers clicks Button1.
 */
#include "components/InfoBox.h"

#include <QAbstractButton>
#include <QKeyEvent>

TInfoBox *InfoBox = nullptr;

TInfoBox::TInfoBox(const Description &describe, Qt::WindowFlags flags, QWidget *parent)
    : QDialog(parent, flags)
{
    describe(*this);
    auto *closeButton = findChild<QAbstractButton *>(QStringLiteral("RxSpeedButton1"));
    auto *cancelButton = findChild<QAbstractButton *>(QStringLiteral("Button1"));
    // The description must create both buttons; the assert checks this only in debug builds.
    Q_ASSERT(closeButton != nullptr && cancelButton != nullptr);
    connect(closeButton, &QAbstractButton::clicked, this, &TInfoBox::RxSpeedButton1Click);
    connect(cancelButton, &QAbstractButton::clicked, this, &TInfoBox::Button1Click);
}

void TInfoBox::RxSpeedButton1Click()
{
    // Closes the box the global points at, which need not be this one; does nothing while the
    // global is null.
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
        // Without a Button1, Esc is swallowed and does nothing.
        if (auto *cancelButton = findChild<QAbstractButton *>(QStringLiteral("Button1")))
            cancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
