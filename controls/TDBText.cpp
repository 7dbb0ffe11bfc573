/*
 * A label whose text is the field's display text, reloaded by the link's data-change callback and
 * after each source or field change.
 */
#include "controls/TDBText.h"

#include "engine/Field.h"

namespace kv {

TDBText::TDBText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The link is marked read-only because the label never writes back.
    m_link.setReadOnly(true);
    m_link.onDataChange = [this] { showField(); };
}

TDBText::~TDBText()
{
    m_link.onDataChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TDBText::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    showField();
}

void TDBText::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    showField();
}

void TDBText::showField()
{
    const Field *field = m_link.field();
    setText(field ? field->displayText() : QString());
}

} // namespace kv
