#pragma once

#include "cataloguer/print/QREin.h"

namespace kv {
class Query;
}

// The print settings for the result of the current query: as the catalogue's, with the query's layout.
class TQREinstellSQL : public TQREinstell {
    Q_OBJECT
public:
    TQREinstellSQL(QWidget *owner, kv::Table &catalogue, kv::Query &result, QWidget *parent = nullptr);
    ~TQREinstellSQL() override;

protected:
    std::unique_ptr<kv::ListReport> createLayout() override;

private:
    kv::Query &m_result;
};

// The dialog while it is shown.
extern TQREinstellSQL *QREinstellSQL;
