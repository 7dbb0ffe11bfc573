#pragma once

#include "cataloguer/search/SearchDialog.h"

#include <memory>

namespace Ui {
class Tspeichersuchen;
}

// The free-space search: free space more than, exactly or less than a size in KByte. Keeps the size and
// the check box from its last use.
class Tspeichersuchen : public kv::search::SearchDialog {
    Q_OBJECT
public:
    Tspeichersuchen(QWidget &owner, const kv::search::SearchLinks &links);
    ~Tspeichersuchen() override;

    // The dialog, made on first use.
    static Tspeichersuchen &createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links);

    Ui::Tspeichersuchen *ui() const { return m_ui.get(); }

    // Chooses "&mehr als...", as every opening does.
    void chooseFirstValue();

public slots:
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();
    void Button1Click();

private:
    void FormCreate();
    std::unique_ptr<Ui::Tspeichersuchen> m_ui;
};

// The free-space dialog once it has been made.
extern Tspeichersuchen *speichersuchen;
