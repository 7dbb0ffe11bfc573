// The main window's side of the file search and of removing a scanned medium.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/Datentraeger_Auswahl.h"

void TKelvarimondex32Main::Entfernen1Click()
{
    TAuswahl::Entfernen1Click(*this);
}

void TKelvarimondex32Main::DateisuchenItemClick()
{
    TDateiSuchenForm::DateisuchenItemClick(*this);
}
