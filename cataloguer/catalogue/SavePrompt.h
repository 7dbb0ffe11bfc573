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

private:
    std::unique_ptr<Ui::SavePrompt> m_ui;
};

} // namespace kv
