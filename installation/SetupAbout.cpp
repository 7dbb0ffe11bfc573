/*
 * Builds setup's about box as a TInfoBox owned by owner. The describe callback fills the box from
 * setup's form, sets its close icon and centres it.
 */
#include "installation/SetupAbout.h"

#include "controls/ScreenCentre.h"

#include "ui_SetupAbout.h"

#include <QStyle>

TInfoBox *createSetupInfoBox(QWidget *owner)
{
    const auto describe = [](QDialog &box) {
        Ui::SetupInfoBoxDescription ui;
        ui.setupUi(&box);
        ui.RxSpeedButton1->setIcon(box.style()->standardIcon(QStyle::SP_DialogCloseButton));
        kv::centreOnScreen(&box);
    };
    return new TInfoBox(
        describe, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
        owner);
}
