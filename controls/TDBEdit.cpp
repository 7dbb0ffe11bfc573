/*
 * Ties a QLineEdit to one field through m_link: the link's callbacks show the field's value
 * (showField), refresh length, read-only state and validator (updateLooks), and write the text
 * back into the field. The first keystroke asks the link to begin a change, leaving the box asks
 * it to commit, and Esc asks it to reset.
 */
#include "controls/TDBEdit.h"

#include "engine/Field.h"
#include "platform/UserAction.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace kv {

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent),
      m_wholeNumber(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this))
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onStateChange = [this] { updateLooks(); };
    // Without a resolved field nothing is written.
    m_link.onUpdateData = [this] {
        if (Field *field = m_link.field())
            field->setAsString(text());
    };
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::userEdited);
    updateLooks();
}

TDBEdit::~TDBEdit()
{
    // The callbacks are cleared before detaching, so leaving the source does not call showField or
    // updateLooks on a widget being destroyed.
    m_link.onDataChange = nullptr;
    m_link.onStateChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TDBEdit::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    updateLooks();
    showField();
}

void TDBEdit::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    updateLooks();
}

void TDBEdit::setReadOnlyField(bool readOnly)
{
    m_link.setReadOnly(readOnly);
    updateLooks();
}

void TDBEdit::setMaxLengthSetting(int length)
{
    // A negative length becomes 0, which means the field decides.
    m_maxLength = std::max(0, length);
    updateLooks();
}

void TDBEdit::updateLooks()
{
    const Field *field = m_link.field();
    int length = m_maxLength;
    // E.g. setting 0 and a Text field of size 30 gives 30; a non-text field gives 32767,
    // QLineEdit's largest.
    if (length == 0 && field && field->dataType() == FieldType::Text && field->size() > 0)
        length = field->size();
    setMaxLength(length > 0 ? length : 32767);
    setReadOnly(!m_link.canModify());
    // A whole-number field takes digits and a leading minus sign only; its range is the field's to check.
    const bool wholeNumber =
        field && (field->dataType() == FieldType::SmallInt || field->dataType() == FieldType::Integer);
    setValidator(wholeNumber ? m_wholeNumber : nullptr);
}

void TDBEdit::showField()
{
    const Field *field = m_link.field();
    const QString value = field ? field->asString() : QString();
    // Equal text is still rewritten while QLineEdit's modified flag is set, because setText clears
    // that flag.
    if (value != text() || isModified()) {
        m_showing = true;
        setText(value);
        m_showing = false;
    }
}

void TDBEdit::userEdited(const QString &typed)
{
    // Only the first edit of an unchanged value starts a change; later keystrokes just change the
    // text.
    if (m_showing || m_link.modified())
        return;
    // Saved because setText puts the cursor at the end.
    const int cursor = cursorPosition();
    runUserAction([&] {
        // Beginning the change may show the record afresh through onDataChange, wiping what was
        // typed; the typed text and cursor are then put back.
        if (m_link.beginChange() && text() != typed) {
            setText(typed);
            setCursorPosition(cursor);
        }
    });
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Esc is taken only while changed; otherwise it goes on, e.g. to a dialog.
    if (event->key() == Qt::Key_Escape && m_link.modified()) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus to another window or a popup is not leaving the box, so the focus is not
    // pulled back then.
    const bool toAnotherControl =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // A value the field refuses keeps the user in the box until it is corrected or Esc resets it.
    if (!m_link.commit() && toAnotherControl)
        setFocus(Qt::OtherFocusReason);
}

} // namespace kv
