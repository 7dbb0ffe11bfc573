/*
 * Shows a field's text in a plain-text editor and writes it back through three link callbacks.
 * Data changes reload the text, state changes switch read-only, and update-data requests store
 * storedText into the field. Line ends become LF for display and CR LF for storage. The first edit
 * of an unmodified memo asks the link to begin a change; m_showing marks the memo's own
 * setPlainText calls so they never count as typing. Escape discards the change, and leaving the
 * memo commits it.
 */
#include "controls/TDBMemo.h"

#include "platform/UserAction.h"
#include "engine/Field.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace kv {

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onStateChange = [this] { updateLooks(); };
    // storedText is written rather than toPlainText, so the field receives CR LF line ends.
    m_link.onUpdateData = [this] {
        if (Field *field = m_link.field())
            field->setAsString(storedText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::userChanged);
    setScrollBars(ssNone);
    updateLooks();
}

TDBMemo::~TDBMemo()
{
    m_link.onDataChange = nullptr;
    m_link.onStateChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TDBMemo::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    updateLooks();
    showField();
}

void TDBMemo::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    updateLooks();
}

void TDBMemo::setReadOnlyField(bool readOnly)
{
    m_link.setReadOnly(readOnly);
    updateLooks();
}

void TDBMemo::setScrollBars(ScrollStyle style)
{
    m_scrollBars = style;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Wrapping is applied again because the wrap mode depends on whether a horizontal bar is on.
    setWordWrap(m_wordWrap);
}

void TDBMemo::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    // A horizontal scroll bar only makes sense for lines that do not wrap.
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    setLineWrapMode(wrap && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TDBMemo::updateLooks()
{
    setReadOnly(!m_link.canModify());
}

QString TDBMemo::storedText() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TDBMemo::showField()
{
    const Field *field = m_link.field();
    QString value = field ? field->asString() : QString();
    // CR LF must be replaced before a lone CR. Otherwise "a\r\nb" would turn into two line breaks.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The reload is skipped only when the editor still shows exactly the field value. Edited
    // editor text is therefore overwritten even when the field value is the same as before.
    if (value == m_shown && value == toPlainText())
        return;
    m_showing = true;
    setPlainText(value);
    m_showing = false;
    m_shown = value;
}

void TDBMemo::userChanged()
{
    // Only the first change of an unmodified memo needs to begin a change; later keystrokes pass
    // straight through.
    if (m_showing || m_link.modified())
        return;
    const QString typed = toPlainText();
    const int cursor = textCursor().position();
    // The typed text and cursor are saved before beginChange. If the editor text differs
    // afterwards, for example because the field was reloaded, both are put back so the keystroke
    // is not lost.
    runUserAction([&] {
        if (m_link.beginChange() && toPlainText() != typed) {
            m_showing = true;
            setPlainText(typed);
            m_showing = false;
            QTextCursor restored = textCursor();
            // The cursor is clamped to the restored text's length.
            restored.setPosition(std::min<int>(cursor, int(typed.size())));
            setTextCursor(restored);
        }
    });
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only while the memo is modified; otherwise it goes to the editor as usual.
    if (event->key() == Qt::Key_Escape && m_link.modified()) {
        m_link.reset();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The commit runs after the base handler has processed the focus loss.
    m_link.commit();
}

} // namespace kv
