// The main window's side of the file search and of removing a scanned medium.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"

// Hands the command to TAuswahl with links built fresh for this call.
void TKelvarimondex32Main::Entfernen1Click()
{
    TAuswahl::Entfernen1Click(*this, mediumRemovalLinks());
}

void TKelvarimondex32Main::DateisuchenItemClick()
{
    TDateiSuchenForm::DateisuchenItemClick(*this, fileSearchLinks());
}

// Does nothing when no file search window exists; otherwise that window lets go of its file list.
void TKelvarimondex32Main::fileSearchLetsGo()
{
    if (DateiSuchenForm != nullptr)
        DateiSuchenForm->letGoOfFileList();
}

// The window itself fills two of the four links.
kv::FileSearchLinks TKelvarimondex32Main::fileSearchLinks()
{
    return {m_state, m_data, *this, *this};
}

kv::MediumRemovalLinks TKelvarimondex32Main::mediumRemovalLinks()
{
    return {m_state, ParadoxFiles, *this};
}
