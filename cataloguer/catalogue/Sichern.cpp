#include "cataloguer/catalogue/Sichern.h"

#include "cataloguer/shell/Kelvarimondex32.h"

TDatenSichern *DatenSichern = nullptr;

TDatenSichern::TDatenSichern(QWidget *owner) : kv::SavePrompt(owner)
{
    setObjectName(QStringLiteral("DatenSichern"));
}

void TDatenSichern::YESClick()
{
    if (Kelvarimondex32Main != nullptr)
        Kelvarimondex32Main->SaveItemClick();
    if (DatenSichern != nullptr)
        DatenSichern->accept();
}

void TDatenSichern::NOClick()
{
    if (DatenSichern != nullptr)
        DatenSichern->reject();
}
