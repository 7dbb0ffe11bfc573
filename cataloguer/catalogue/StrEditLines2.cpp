/*
 * Binds the shared list editor form to the status list. The destructor clears ListEditor2 only
 * while it still points here.
 */
#include "cataloguer/catalogue/StrEditLines2.h"

TListEditor2 *ListEditor2 = nullptr;

TListEditor2::TListEditor2(QWidget *parent) : kv::ListEditorForm(kv::ListFile::States, parent)
{
    setObjectName(QStringLiteral("ListEditor2"));
}

TListEditor2::~TListEditor2()
{
    if (ListEditor2 == this)
        ListEditor2 = nullptr;
}
