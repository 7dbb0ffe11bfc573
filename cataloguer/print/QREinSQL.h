#pragma once

#include "cataloguer/print/QREin.h"

// The print settings for the result of the current query: as the catalogue's, with the query's layout.
class TQREinstellSQL : public TQREinstell {
    Q_OBJECT
public:
    explicit TQREinstellSQL(TKelvarimondex32Main *owner, QWidget *parent = nullptr);
    ~TQREinstellSQL() override;

protected:
    std::unique_ptr<kv::ListReport> createLayout() override;
};

// The dialog while it is shown.
extern TQREinstellSQL *QREinstellSQL;
