#pragma once

#include "cataloguer/catalogue/SavePrompt.h"

// The prompt before a KV import: "&Ja" saves the open catalogue and then closes the prompt, "&Nein"
// only closes it. Callers create it owned by the main window into DatenSichern, show it modally and
// free it.
class TDatenSichern : public kv::SavePrompt {
    Q_OBJECT
public:
    explicit TDatenSichern(QWidget *owner = nullptr);

public slots:
    void YESClick();
    void NOClick();

protected:
    void yesClicked() override { YESClick(); }
    void noClicked() override { NOClick(); }
};

// The import prompt while it is shown.
extern TDatenSichern *DatenSichern;
