#pragma once

#include "engine/DataLink.h"

#include <QString>
#include <functional>

namespace kv {

class Field;

// The link of a control that shows and edits one field of the current record of its data source.
//
// The control shows the field's value whenever onDataChange asks for it (another record, a posted or
// cancelled record, the field written by code). When the user changes the control's value it calls
// beginChange() first: that starts editing (the source's autoEdit) without the control's value being
// overwritten by the reports editing causes, and marks the control modified. Its value reaches the
// record through onUpdateData before every post and when the control hands it over itself (commit(),
// on leaving the control). A value the field refuses (a number out of range) is reported in the
// application's error box and stays in the control, still modified, until it is corrected or reset;
// inside a post the post is then stopped with kv::Abort, so no record is stored with a value the user
// did not see, and nothing the user typed is lost.
class FieldDataLink : public DataLink {
public:
    FieldDataLink() = default;

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // The field while the data set is open and has it.
    Field *field() const;

    // The control's own read-only flag; the field may then be shown but never changed through it.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The field can be changed through the control now or after beginChange().
    bool canModify() const;

    // The user is changing the control's value: starts editing when needed. False when the value may
    // not change; the control then shows the field's value again (already done when this returns).
    bool beginChange();
    bool modified() const { return m_modified; }
    // Hands a changed value over to the record; false (after the error box) when the field refused it.
    bool commit();
    // Forgets the user's change and shows the field's value again.
    void reset();

    std::function<void()> onDataChange;  // show the field's value
    std::function<void()> onStateChange; // opened, closed, editing started or ended
    std::function<void()> onUpdateData;  // write the control's value into the field (may throw)

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void editingChanged() override;
    void recordChanged(Field *field) override;
    void layoutChanged() override;
    void updateData() override;

private:
    void showField();
    void writeValue();

    QString m_fieldName;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_changing = false;
    bool m_reporting = false;
};

} // namespace kv
