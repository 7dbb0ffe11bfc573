/*
 * Implements the import prompt. Ja runs the save command before accepting, so the prompt stays
 * open while saving. Both buttons close it only through the global DatenSichern.
 */
#include "cataloguer/catalogue/Sichern.h"

#include <utility>

TDatenSichern *DatenSichern = nullptr;

TDatenSichern::TDatenSichern(QWidget *owner, std::function<void()> save)
    : kv::SavePrompt(owner), m_save(std::move(save))
{
    setObjectName(QStringLiteral("DatenSichern"));
}

void TDatenSichern::YESClick()
{
    if (m_save)
        m_save();
    if (DatenSichern != nullptr)
        DatenSichern->accept();
}

void TDatenSichern::NOClick()
{
    if (DatenSichern != nullptr)
        DatenSichern->reject();
}
