#pragma once

#include "cataloguer/catalogue/SavePrompt.h"

#include <functional>

// The prompt when the program ends with unsaved changes: "&Ja" closes the prompt and then runs the save
// command (the main window's ExitItemClick2), "&Nein" only closes it. The close of the main window
// creates it owned by the window into DatenSichern1, shows it modally and frees it; the prompt's result
// tells which button ended it.
class TDatenSichern1 : public kv::SavePrompt {
    Q_OBJECT
public:
    TDatenSichern1(QWidget *owner, std::function<void()> save);

public slots:
    void YESClick();
    void NOClick();

protected:
    void yesClicked() override { YESClick(); }
    void noClicked() override { NOClick(); }

private:
    std::function<void()> m_save;
};

// The exit prompt while it is shown.
extern TDatenSichern1 *DatenSichern1;
