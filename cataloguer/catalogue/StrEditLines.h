#pragma once

#include "cataloguer/catalogue/ListEditorForm.h"

// The editor of "KATLIST.TXT": created for each opening, shown modally, freed after it has closed.
class TListEditor : public kv::ListEditorForm {
    Q_OBJECT
public:
    explicit TListEditor(QWidget *parent = nullptr);
    ~TListEditor() override;
};

// The editor while it is open.
extern TListEditor *ListEditor;
