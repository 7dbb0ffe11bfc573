#pragma once

#include "cataloguer/export/ASCIIExport.h"

// The text export's dialog for the result of the current query: as the catalogue's, but ending in the
// writer ASCIISQL.
class TDateiASCIIExpSQL : public TDateiASCIIExp {
    Q_OBJECT
public:
    TDateiASCIIExpSQL(QWidget *owner, const kv::ExportTarget &target, kv::ExportWriters &writers,
                      QWidget *parent = nullptr);
    ~TDateiASCIIExpSQL() override;

protected:
    void runWriter(const QString &fileName) override;
};

// The dialog while it is shown.
extern TDateiASCIIExpSQL *DateiASCIIExpSQL;
