#pragma once

#include "cataloguer/export/ExportConfirmation.h"
#include "cataloguer/export/ExportSections.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TDateiASCIIExp;
}

namespace kv {
class ExportWriters;
}

// The text export's dialog for the catalogue: the sections to write, then the file name in the main
// window's save dialog, then the writer ASCII. Modal; made and freed by the menu command.
class TDateiASCIIExp : public QDialog {
    Q_OBJECT
public:
    // Shown in front of parent (the owner, the main window, when none is given).
    TDateiASCIIExp(QWidget *owner, const kv::ExportTarget &target, kv::ExportWriters &writers,
                   QWidget *parent = nullptr);
    ~TDateiASCIIExp() override;

    Ui::TDateiASCIIExp *ui() const { return m_ui.get(); }
    // The sections the check boxes choose.
    kv::ExportSections sections() const;

public slots:
    void BitBtn2Click();
    void RxSpeedButton2Click();
    void Button1Click();
    void RxSpeedButton1Click();
    void FormCreate();

protected:
    // The writer the confirmation ends in.
    virtual void runWriter(const QString &fileName);

    kv::ExportTarget m_target;
    kv::ExportWriters &m_writers;

private:
    std::unique_ptr<Ui::TDateiASCIIExp> m_ui;
};

// The dialog while it is shown.
extern TDateiASCIIExp *DateiASCIIExp;
