#pragma once

#include "controls/FieldDataLink.h"

#include <QLabel>

namespace kv {

class DataSource;

// The data-aware label: shows DataField of the current record of DataSource as plain text (never as
// rich text, never with accelerators), and nothing while the data set is closed.
class TDBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TDBText(QWidget *parent = nullptr);
    ~TDBText() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name);

private:
    void showField();

    FieldDataLink m_link;
};

} // namespace kv
