#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SavePrompt;
}
namespace kv {
class TLabel3D;
}

namespace kv {

// The look the two "Daten sichern?" prompts share: a borderless yellow box centred on the screen with
// the lowered "ACHTUNG!" heading, the question and the flat buttons "&Ja" (YES) and "&Nein" (NO). What
// the buttons do is each prompt's own.
class SavePrompt : public QDialog {
    Q_OBJECT
public:
    explicit SavePrompt(QWidget *owner = nullptr);
    ~SavePrompt() override;

    Ui::SavePrompt *ui() const { return m_ui.get(); }
    TLabel3D *Label3D1 = nullptr;

protected:
    virtual void yesClicked() = 0;
    virtual void noClicked() = 0;

    // Only the two buttons answer: Esc and the window manager's close would throw the changes away
    // unasked, so they do nothing here (closing the windows at the session's end still does).
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::SavePrompt> m_ui;
};

} // namespace kv
