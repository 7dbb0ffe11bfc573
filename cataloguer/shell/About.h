#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TInfoBox;
}

// The about box: product, version, release and the disclaimer; shown modally and created anew each time.
class TInfoBox : public QDialog {
    Q_OBJECT
public:
    explicit TInfoBox(QWidget *parent = nullptr);
    ~TInfoBox() override;

    Ui::TInfoBox *ui() const { return m_ui.get(); }

public slots:
    void RxSpeedButton1Click();
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TInfoBox> m_ui;
};

// The about box while it is shown.
extern TInfoBox *InfoBox;
