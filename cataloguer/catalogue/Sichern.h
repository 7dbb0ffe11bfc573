#pragma once

#include "cataloguer/catalogue/SavePrompt.h"

#include <functional>

// The prompt before a KV import: "&Ja" runs the save command (the main window's SaveItemClick) and then
// closes the prompt, "&Nein" only closes it. Callers create it owned by the main window into
// DatenSichern, show it modally and free it.
class TDatenSichern : public kv::SavePrompt {
    Q_OBJECT
public:
    TDatenSichern(QWidget *owner, std::function<void()> save);

public slots:
    void YESClick();
    void NOClick();

protected:
    void yesClicked() override { YESClick(); }
    void noClicked() override { NOClick(); }

private:
    std::function<void()> m_save;
};

// The import prompt while it is shown.
extern TDatenSichern *DatenSichern;
