/*
 * Creates the frameless about box, owned by the caller through the returned pointer.
 */
#include "cataloguer/shell/About.h"

#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/HelpKey.h"

#include "ui_About.h"

std::unique_ptr<TInfoBox> createInfoBox(QWidget *parent)
{
    // The Ui object is local: the widgets setupUi builds belong to box and outlive it.
    const auto describe = [](QDialog &box) {
        Ui::TInfoBox ui;
        ui.setupUi(&box);
        kv::helpKey::setHelpContext(&box, 52);
        ui.RxSpeedButton1->setIcon(kv::artwork::closeGlyph());
    };
    return std::make_unique<TInfoBox>(describe, Qt::Dialog | Qt::FramelessWindowHint, parent);
}
