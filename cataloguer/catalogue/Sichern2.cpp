/*
 * Implements the exit prompt. Ja accepts first and runs the save command afterwards, the reverse
 * of the import prompt. Both buttons close it only through the global DatenSichern1.
 */
#include "cataloguer/catalogue/Sichern2.h"

#include <utility>

TDatenSichern1 *DatenSichern1 = nullptr;

TDatenSichern1::TDatenSichern1(QWidget *owner, std::function<void()> save)
    : kv::SavePrompt(owner), m_save(std::move(save))
{
    setObjectName(QStringLiteral("DatenSichern1"));
}

void TDatenSichern1::YESClick()
{
    if (DatenSichern1 != nullptr)
        DatenSichern1->accept();
    if (m_save)
        m_save();
}

void TDatenSichern1::NOClick()
{
    if (DatenSichern1 != nullptr)
        DatenSichern1->reject();
}
