#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TSorry;
}
namespace kv {
class TLabel3D;
}

// The notice for a KV file of a version before 2.2: it sends the user to the converter KV21TO22. Each
// use creates it, shows it modally and frees it (showSorry).
class TSorry : public QDialog {
    Q_OBJECT
public:
    explicit TSorry(QWidget *owner = nullptr);
    ~TSorry() override;

    Ui::TSorry *ui() const { return m_ui.get(); }
    kv::TLabel3D *Label3D1 = nullptr;

public slots:
    void RxSpeedButton1Click();
    void Button1Click();

private:
    std::unique_ptr<Ui::TSorry> m_ui;
};

// The notice while it is shown.
extern TSorry *Sorry;

// Creates the notice owned by owner, shows it modally and frees it.
void showSorry(QWidget *owner);
