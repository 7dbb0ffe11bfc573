#pragma once

#include "cataloguer/catalogue/SavePrompt.h"

// The prompt when the program ends with unsaved changes: "&Ja" closes the prompt and then saves
// (ExitItemClick2), "&Nein" only closes it. The close of the main window creates it owned by the window
// into DatenSichern1, shows it modally and frees it; the prompt's result tells which button ended it.
class TDatenSichern1 : public kv::SavePrompt {
    Q_OBJECT
public:
    explicit TDatenSichern1(QWidget *owner = nullptr);

public slots:
    void YESClick();
    void NOClick();

protected:
    void yesClicked() override { YESClick(); }
    void noClicked() override { NOClick(); }
};

// The exit prompt while it is shown.
extern TDatenSichern1 *DatenSichern1;
