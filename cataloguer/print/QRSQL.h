#pragma once

#include "cataloguer/print/ListReport.h"

// The report layout of a query result: the rows of the current query, using its columns "Name",
// "DatentraegerNr" and "Kategorie".
class TForm2SQL : public kv::ListReport {
public:
    explicit TForm2SQL(kv::DataSet &query);
    ~TForm2SQL() override;
};

// The layout while a print run uses it.
extern TForm2SQL *Form2SQL;
