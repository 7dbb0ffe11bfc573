#pragma once

#include "cataloguer/print/ListReport.h"

// The report layout of the catalogue: the open catalogue in its current order.
class TForm2 : public kv::ListReport {
public:
    explicit TForm2(kv::DataSet &catalogue);
    ~TForm2() override;
};

// The layout while a print run uses it.
extern TForm2 *Form2;
