#pragma once

#include "cataloguer/search/SearchDialog.h"
#include "cataloguer/search/SearchStatements.h"

#include <memory>

namespace Ui {
class TSuchenDialog;
}

// The media search by up to ten criteria; its result is shown in the overview modally, with
// "Datenmenge löschen".
class TSuchenDialog : public kv::search::SearchDialog {
    Q_OBJECT
public:
    TSuchenDialog(QWidget &owner, const kv::search::SearchLinks &links);
    ~TSuchenDialog() override;

    // The dialog, made on first use.
    static TSuchenDialog &createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links);

    Ui::TSuchenDialog *ui() const { return m_ui.get(); }

    // Empties the ten fields, as every opening does.
    void emptyFields();
    // The fields as typed.
    kv::search::MediaCriteria criteria() const;

public slots:
    void SuchenBtnClick();
    void FormShow();
    void FormActivate();
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void Button1Click();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    std::unique_ptr<Ui::TSuchenDialog> m_ui;
};

// The media search dialog once it has been made.
extern TSuchenDialog *SuchenDialog;
