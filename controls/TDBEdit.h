#pragma once

#include "controls/FieldDataLink.h"

#include <QLineEdit>

class QValidator;

namespace kv {

class DataSource;

// The data-aware one-line edit: shows DataField of the current record of DataSource and edits it.
// Typing starts editing (the source's autoEdit); the text reaches the record when the edit is left and
// before every post; Esc while changed brings the field's value back. Without a MaxLength of its own it
// takes a text field's width. ReadOnly shows the value without letting it change. A whole-number field
// takes only digits and a minus sign; a value the field refuses stays in the box, which keeps the focus.
class TDBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ isReadOnlyField WRITE setReadOnlyField)
    Q_PROPERTY(int MaxLength READ maxLengthSetting WRITE setMaxLengthSetting)

public:
    explicit TDBEdit(QWidget *parent = nullptr);
    ~TDBEdit() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name);
    bool isReadOnlyField() const { return m_link.readOnly(); }
    void setReadOnlyField(bool readOnly);
    // 0: the field's width for text fields, no limit otherwise.
    int maxLengthSetting() const { return m_maxLength; }
    void setMaxLengthSetting(int length);

    FieldDataLink &link() { return m_link; }
    bool modified() const { return m_link.modified(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void updateLooks();
    void userEdited(const QString &text);

    FieldDataLink m_link;
    QValidator *m_wholeNumber;
    int m_maxLength = 0;
    bool m_showing = false;
};

} // namespace kv
