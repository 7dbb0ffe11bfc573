#pragma once

#include "cataloguer/export/ExportConfirmation.h"
#include "cataloguer/export/ExportSections.h"

#include <QDialog>

#include <memory>

namespace Ui {
class THTMLExp;
}

namespace kv {
class ExportWriters;
}

// The HTML export's dialog: the sections, the memo and whether the pages are split by initial letter,
// then the file name in the main window's save dialog, then the writer HTML. Modal; made and freed by
// the menu command.
class THTMLExp : public QDialog {
    Q_OBJECT
public:
    THTMLExp(QWidget *owner, const kv::ExportTarget &target, kv::ExportWriters &writers);
    ~THTMLExp() override;

    Ui::THTMLExp *ui() const { return m_ui.get(); }
    kv::ExportSections sections() const;
    bool split() const;

public slots:
    void BitBtn2Click();
    void RxSpeedButton2Click();
    void Button1Click();
    void RxSpeedButton1Click();
    void FormCreate();

private:
    kv::ExportTarget m_target;
    kv::ExportWriters &m_writers;
    std::unique_ptr<Ui::THTMLExp> m_ui;
};

// The dialog while it is shown.
extern THTMLExp *HTMLExp;
