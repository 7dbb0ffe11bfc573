#include "controls/FieldDataLink.h"

#include "engine/DataSet.h"
#include "engine/DataSource.h"
#include "engine/Field.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

#include <QScopedValueRollback>

namespace kv {

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    m_modified = false;
    showField();
}

Field *FieldDataLink::field() const
{
    DataSet *set = dataSet();
    if (!active() || !set || m_fieldName.isEmpty())
        return nullptr;
    return set->findField(m_fieldName);
}

bool FieldDataLink::canModify() const
{
    const Field *target = field();
    return target && !m_readOnly && target->dataSet().canModify();
}

bool FieldDataLink::beginChange()
{
    if (!canModify()) {
        reset();
        return false;
    }
    if (!editing()) {
        // Editing reloads the record; the reports must not wipe out the change being made.
        m_changing = true;
        bool started = false;
        try {
            started = edit();
        } catch (...) {
            m_changing = false;
            reset();
            throw;
        }
        m_changing = false;
        if (!started) {
            reset();
            return false;
        }
    }
    m_modified = true;
    return true;
}

bool FieldDataLink::commit()
{
    if (!m_modified)
        return true;
    // Showing the box takes the focus from the control, which hands its value over again: one box.
    if (m_reporting)
        return false;
    try {
        writeValue();
        return true;
    } catch (const Error &error) {
        const QScopedValueRollback<bool> reporting(m_reporting, true);
        dialogs().showBox(MessageBoxKind::ApplicationError, error.message());
        return false;
    }
}

void FieldDataLink::reset()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::writeValue()
{
    if (!field() || !onUpdateData)
        return;
    onUpdateData();
    m_modified = false;
}

void FieldDataLink::showField()
{
    if (m_changing)
        return;
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::activeChanged()
{
    m_modified = false;
    if (onStateChange)
        onStateChange();
    showField();
}

void FieldDataLink::dataSetChanged()
{
    showField();
}

void FieldDataLink::editingChanged()
{
    if (onStateChange)
        onStateChange();
    // Editing reads the record afresh: a value only shown in the control (never stored) gives way to the
    // stored one, as it does when another record is shown. The control being typed into keeps its text.
    if (editing() && !m_modified)
        showField();
}

void FieldDataLink::recordChanged(Field *changed)
{
    if (changed == nullptr || changed == field())
        showField();
}

void FieldDataLink::layoutChanged()
{
    showField();
}

void FieldDataLink::updateData()
{
    if (!m_modified)
        return;
    if (!commit())
        throw Abort();
}

} // namespace kv
