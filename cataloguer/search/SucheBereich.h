#pragma once

#include "cataloguer/search/SearchDialog.h"

#include <memory>

namespace Ui {
class TBereichSuchen;
}

// The search by a range of medium numbers, optionally of one medium kind.
class TBereichSuchen : public kv::search::SearchDialog {
    Q_OBJECT
public:
    TBereichSuchen(QWidget &owner, const kv::search::SearchLinks &links);
    ~TBereichSuchen() override;

    // The dialog, made on first use.
    static TBereichSuchen &createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links);

    Ui::TBereichSuchen *ui() const { return m_ui.get(); }

    // "0" to "0" and no medium kind, as every opening starts.
    void startValues();

public slots:
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();
    void Button1Click();

private:
    void FormCreate();
    std::unique_ptr<Ui::TBereichSuchen> m_ui;
};

// The range dialog once it has been made.
extern TBereichSuchen *BereichSuchen;
