#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}

namespace kv {
class CatalogueState;
}

// The wait box of long operations: "Bitte warten..." with "Abbrechen" (or Esc), which only sets
// CancelRequested of the state. An operation creates it owned by its own window, shows it (not modally),
// works, then hides and frees it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(QWidget *owner, kv::CatalogueState &state);
    ~TForm1() override;

    Ui::TForm1 *ui() const { return m_ui.get(); }

public slots:
    void RxSpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    kv::CatalogueState &m_state;
    std::unique_ptr<Ui::TForm1> m_ui;
};

// The wait box of the long operation that runs now.
extern TForm1 *Form1;

// Whether the other windows take input while the box is shown: they do, unless the work cannot bear it.
enum class WaitBoxBlocks { Nothing, OtherWindows };

// Makes Form1 owned by owner and shows it, painted at once.
void ShowWaitBox(QWidget *owner, kv::CatalogueState &state, WaitBoxBlocks blocks = WaitBoxBlocks::Nothing);
// Hides and frees Form1, when one is shown.
void FreeWaitBox();
