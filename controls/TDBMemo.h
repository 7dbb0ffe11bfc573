#pragma once

#include "controls/FieldDataLink.h"

#include <QPlainTextEdit>

namespace kv {

class DataSource;

// The data-aware memo: shows and edits a memo (or text) field as several lines. Typing starts editing;
// the text reaches the record when the memo is left and before every post. Lines are stored with CR LF
// ends, as the catalogue's memos always were; stored LF or CR LF ends both show as lines.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ isReadOnlyField WRITE setReadOnlyField)
    Q_PROPERTY(ScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)

public:
    enum ScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(ScrollStyle)

    explicit TDBMemo(QWidget *parent = nullptr);
    ~TDBMemo() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name);
    bool isReadOnlyField() const { return m_link.readOnly(); }
    void setReadOnlyField(bool readOnly);
    ScrollStyle scrollBars() const { return m_scrollBars; }
    void setScrollBars(ScrollStyle style);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);

    FieldDataLink &link() { return m_link; }
    bool modified() const { return m_link.modified(); }
    // The text as the field receives it (CR LF line ends).
    QString storedText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void updateLooks();
    void userChanged();

    FieldDataLink m_link;
    ScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
    bool m_showing = false;
    QString m_shown;
};

} // namespace kv
