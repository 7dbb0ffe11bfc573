#pragma once

#include "cataloguer/catalogue/ListEditorForm.h"

// The editor of "STATLIST.TXT": created for each opening, shown modally, freed after it has closed.
class TListEditor2 : public kv::ListEditorForm {
    Q_OBJECT
public:
    explicit TListEditor2(QWidget *parent = nullptr);
    ~TListEditor2() override;
};

// The editor while it is open.
extern TListEditor2 *ListEditor2;
