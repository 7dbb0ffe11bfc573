/*
 * Tracks the live query layout in Form2SQL, cleared only by itself.
 */
#include "cataloguer/print/QRSQL.h"

TForm2SQL *Form2SQL = nullptr;

TForm2SQL::TForm2SQL(kv::DataSet &query) : kv::ListReport(query)
{
    Form2SQL = this;
}

TForm2SQL::~TForm2SQL()
{
    if (Form2SQL == this)
        Form2SQL = nullptr;
}
