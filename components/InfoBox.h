#pragma once

#include <QDialog>

#include <functional>

// The about box that kv32 and setup share: its two close handlers and Esc. Each program lays it out from
// its own description (product, version, notices), which must place the close button RxSpeedButton1
// and the zero-size cancel button Button1.
class TInfoBox : public QDialog {
    Q_OBJECT
public:
    using Description = std::function<void(QDialog &box)>;

    TInfoBox(const Description &describe, Qt::WindowFlags flags, QWidget *parent = nullptr);

public slots:
    void RxSpeedButton1Click();
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The about box while it exists: in kv32 while it is shown, in setup for the whole run.
extern TInfoBox *InfoBox;
