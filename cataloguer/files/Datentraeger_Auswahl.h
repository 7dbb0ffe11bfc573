#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAuswahl;
}

class QPushButton;
class TKelvarimondex32Main;

// "Datenträger Auswahl": removes a scanned medium from the file list and the check file, chosen from
// the registered media or by the drive that holds it. Made on the first "Entfernen", hidden when
// closed and shown again with a fresh list.
class TAuswahl : public QDialog {
    Q_OBJECT
public:
    explicit TAuswahl(TKelvarimondex32Main &owner);
    ~TAuswahl() override;

    // "Entfernen": the list filled from the check file and the dialog shown, or the notice "Keine
    // Datenträger registriert!" when no medium is registered.
    static void Entfernen1Click(TKelvarimondex32Main &owner);

    Ui::TAuswahl *ui() const { return m_ui.get(); }
    // The invisible cancel button that answers Esc.
    QPushButton *Button1 = nullptr;

    static QString noMediaText();

public slots:
    void deletebtnClick();
    void delete2btnClick();
    void abbruchbtnClick();
    void Button1Click();
    void RxSpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // False when no line could be read.
    bool fillList();
    bool removeMedium(const QString &label, const QString &serial);
    void removeListLines(const QString &checkLine);
    void showBusy(bool busy);

    TKelvarimondex32Main &m_owner;
    std::unique_ptr<Ui::TAuswahl> m_ui;
};

// The dialog; empty until the first "Entfernen", then kept until the program ends.
extern TAuswahl *Auswahl;
