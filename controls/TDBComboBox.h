#pragma once

#include "controls/FieldDataLink.h"

#include <QComboBox>

namespace kv {

class DataSource;

// The data-aware combo box. Style csDropDown lets the user type any text or pick one of Items;
// csDropDownList allows the items only (a field value that is no item shows nothing). Picking or typing
// starts editing; the text reaches the record when the box is left and before every post. Sorted keeps
// Items in the old list order: letters without regard to case, hyphens and apostrophes ignored ("CD-R",
// "CDROM", "CD-RW"), the exact text as the tie-break.
class TDBComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ isReadOnlyField WRITE setReadOnlyField)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(bool Sorted READ sorted WRITE setSorted)
    Q_PROPERTY(ComboStyle Style READ comboStyle WRITE setComboStyle)

public:
    enum ComboStyle { csDropDown, csDropDownList };
    Q_ENUM(ComboStyle)

    explicit TDBComboBox(QWidget *parent = nullptr);
    ~TDBComboBox() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name);
    bool isReadOnlyField() const { return m_link.readOnly(); }
    void setReadOnlyField(bool readOnly);
    QStringList items() const;
    void setItems(const QStringList &items);
    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    ComboStyle comboStyle() const { return m_style; }
    void setComboStyle(ComboStyle style);

    FieldDataLink &link() { return m_link; }
    bool modified() const { return m_link.modified(); }

    // The order of a sorted list.
    static bool listLess(const QString &a, const QString &b);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void updateLooks();
    void connectEditor();
    void userEdited(const QString &text);
    void userPicked(int index);

    FieldDataLink m_link;
    bool m_sorted = false;
    ComboStyle m_style = csDropDown;
    bool m_showing = false;
};

} // namespace kv
