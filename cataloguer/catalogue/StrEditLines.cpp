/*
 * Binds the shared list editor form to the category list. The destructor clears ListEditor only
 * while it still points here.
 */
#include "cataloguer/catalogue/StrEditLines.h"

TListEditor *ListEditor = nullptr;

TListEditor::TListEditor(QWidget *parent) : kv::ListEditorForm(kv::ListFile::Categories, parent)
{
    setObjectName(QStringLiteral("ListEditor"));
}

TListEditor::~TListEditor()
{
    if (ListEditor == this)
        ListEditor = nullptr;
}
