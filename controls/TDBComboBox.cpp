/*
 * Binds a combo box to a data field through m_link, whose callbacks show the field's value, adjust
 * the editor and write the current text back into the field. Typing and picking by the user go
 * through the link's beginChange before they take effect; Escape resets the change and losing
 * focus commits it. m_showing marks the changes the control makes itself so that its own handlers
 * ignore them. listLess gives the sorted order.
 */
#include "controls/TDBComboBox.h"

#include "platform/UserAction.h"
#include "engine/Field.h"
#include "engine/SortCollation.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace kv {

namespace {

// The old list order ignored hyphens and apostrophes inside words.
QByteArray sortKey(const QString &text)
{
    QString key = text;
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('\''));
    return key.toUtf8();
}

} // namespace

bool TDBComboBox::listLess(const QString &a, const QString &b)
{
    // The stripped keys decide first, so 'co-op' and 'coop' sit side by side. Only when they tie
    // does the full text fix their order.
    const int folded = SortCollation::compareFolded(sortKey(a), sortKey(b));
    if (folded != 0)
        return folded < 0;
    return SortCollation::compare(a.toUtf8(), b.toUtf8()) < 0;
}

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    m_link.onDataChange = [this] { showField(); };
    m_link.onStateChange = [this] { updateLooks(); };
    m_link.onUpdateData = [this] {
        if (Field *field = m_link.field())
            field->setAsString(currentText());
    };
    connect(this, &QComboBox::activated, this, &TDBComboBox::userPicked);
    setComboStyle(csDropDown);
}

TDBComboBox::~TDBComboBox()
{
    // The callbacks are cleared before detaching so the link cannot call showField or updateLooks
    // on a box being destroyed.
    m_link.onDataChange = nullptr;
    m_link.onStateChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TDBComboBox::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    updateLooks();
    showField();
}

void TDBComboBox::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    updateLooks();
}

void TDBComboBox::setReadOnlyField(bool readOnly)
{
    m_link.setReadOnly(readOnly);
    updateLooks();
}

QStringList TDBComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemText(i));
    return list;
}

void TDBComboBox::setItems(const QStringList &items)
{
    QStringList list = items;
    // stable_sort keeps items that compare equal in the order given.
    if (m_sorted)
        std::stable_sort(list.begin(), list.end(), listLess);
    // A changed list never changes what the user is typing.
    const QString text = currentText();
    // With an edit pending, the typed text survives the rebuild; otherwise the field's value,
    // wiped by clear(), is shown again.
    const bool keep = m_link.modified();
    // m_showing marks the clear and refill as the control's own change.
    m_showing = true;
    clear();
    addItems(list);
    m_showing = false;
    if (keep)
        setEditText(text);
    else
        showField();
}

void TDBComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    // Turning sorting off leaves the current order as it is.
    if (sorted)
        setItems(items());
}

void TDBComboBox::setComboStyle(ComboStyle style)
{
    m_style = style;
    m_showing = true;
    // Only csDropDown keeps a line editor; with other styles the editor set-up below is skipped.
    setEditable(style == csDropDown);
    m_showing = false;
    if (QLineEdit *editor = lineEdit()) {
        setCompleter(nullptr); // free text stays exactly as typed
        // UniqueConnection keeps a repeated style change from connecting the same editor twice.
        connect(editor, &QLineEdit::textEdited, this, &TDBComboBox::userEdited, Qt::UniqueConnection);
    }
    updateLooks();
    showField();
}

void TDBComboBox::updateLooks()
{
    const bool writable = m_link.canModify();
    if (QLineEdit *editor = lineEdit()) {
        editor->setReadOnly(!writable);
        const Field *field = m_link.field();
        // Text fields with a positive size limit typing to that size; every other case gets 32767.
        editor->setMaxLength(
            field && field->dataType() == FieldType::Text && field->size() > 0 ? field->size() : 32767);
    }
}

void TDBComboBox::showField()
{
    const Field *field = m_link.field();
    const QString value = field ? field->asString() : QString();
    m_showing = true;
    // An exact, case-sensitive match selects the item. With none, the index becomes -1 and an
    // editable box shows the value as free text.
    const int index = findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    if (isEditable() && currentText() != value)
        setEditText(value);
    m_showing = false;
}

void TDBComboBox::userEdited(const QString &typed)
{
    // Only the first keystroke of an edit asks the link to begin a change, since later ones find
    // it already modified.
    if (m_showing || m_link.modified())
        return;
    QLineEdit *editor = lineEdit();
    // If the text differs after beginChange, the typed text and this saved cursor position are put
    // back.
    const int cursor = editor ? editor->cursorPosition() : 0;
    runUserAction([&] {
        if (m_link.beginChange() && currentText() != typed) {
            setEditText(typed);
            if (editor)
                editor->setCursorPosition(cursor);
        }
    });
}

void TDBComboBox::userPicked(int index)
{
    if (m_showing || index < 0)
        return;
    const QString picked = itemText(index);
    runUserAction([&] {
        // A pick made while already modified needs no new beginChange.
        if (m_link.modified() || m_link.beginChange()) {
            m_showing = true;
            setCurrentIndex(index);
            if (isEditable())
                setEditText(picked);
            m_showing = false;
        }
    });
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    // Escape with the list closed and an edit pending reverts to the field's value and is
    // consumed. Otherwise the combo box handles the key as usual.
    if (event->key() == Qt::Key_Escape && m_link.modified() && !view()->isVisible()) {
        m_link.reset();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Opening the drop-down list moves focus with PopupFocusReason, which must not commit an
    // unfinished edit.
    if (event->reason() != Qt::PopupFocusReason)
        m_link.commit();
}

} // namespace kv
