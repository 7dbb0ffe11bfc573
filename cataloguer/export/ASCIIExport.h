#pragma once

#include "cataloguer/export/ExportSections.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TDateiASCIIExp;
}

class TKelvarimondex32Main;

// The text export's dialog for the catalogue: the sections to write, then the file name in the main
// window's save dialog, then the writer ASCII. Modal; made and freed by the menu command.
class TDateiASCIIExp : public QDialog {
    Q_OBJECT
public:
    // Shown in front of parent (the main window when none is given).
    explicit TDateiASCIIExp(TKelvarimondex32Main *owner, QWidget *parent = nullptr);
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

    TKelvarimondex32Main *m_main;

private:
    std::unique_ptr<Ui::TDateiASCIIExp> m_ui;
};

// The dialog while it is shown.
extern TDateiASCIIExp *DateiASCIIExp;
