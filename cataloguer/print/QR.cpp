/*
 * Registers each new layout in Form2, clearing it only when that one is destroyed.
 */
#include "cataloguer/print/QR.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(kv::DataSet &catalogue) : kv::ListReport(catalogue)
{
    Form2 = this;
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}
