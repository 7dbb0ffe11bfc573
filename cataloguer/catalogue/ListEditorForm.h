#pragma once

#include "cataloguer/catalogue/ListFile.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kv {

// The list editor both list files share: the whole file in one text box, "&OK" writes it back and
// reloads the record editor's box, "&Abbruch" (or the close box) leaves the file as it was. Esc does
// nothing. Shown modally; the record editor opens it only when the file exists.
class ListEditorForm : public QDialog {
    Q_OBJECT
public:
    ListEditorForm(ListFile::Kind kind, QWidget *parent);

    QString fileName() const { return m_fileName; }

    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *RxSpeedButton1 = nullptr; // "&OK"
    QPushButton *RxSpeedButton2 = nullptr; // "&Abbruch"

public slots:
    void FormCreate();
    void FormShow();
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ListFile::Kind m_kind;
    QString m_fileName;
    // The file could not be read when shown: OK then keeps the stored list rather than writing an empty
    // box over it.
    bool m_readFailed = false;
};

} // namespace kv
