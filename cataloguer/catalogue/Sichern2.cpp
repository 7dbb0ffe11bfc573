#include "cataloguer/catalogue/Sichern2.h"

#include "cataloguer/shell/Kelvarimondex32.h"

TDatenSichern1 *DatenSichern1 = nullptr;

TDatenSichern1::TDatenSichern1(QWidget *owner) : kv::SavePrompt(owner)
{
    setObjectName(QStringLiteral("DatenSichern1"));
}

void TDatenSichern1::YESClick()
{
    if (DatenSichern1 != nullptr)
        DatenSichern1->accept();
    if (Kelvarimondex32Main != nullptr)
        Kelvarimondex32Main->ExitItemClick2();
}

void TDatenSichern1::NOClick()
{
    if (DatenSichern1 != nullptr)
        DatenSichern1->reject();
}
