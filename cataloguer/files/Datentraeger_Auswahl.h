#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAuswahl;
}

class QPushButton;

namespace kv {
class CatalogueState;
class StatusBarSigns;
class Table;

// What the removal dialog works with: the state (CatalogueBusy while a medium goes), the file list and
// the status bar's busy picture.
struct MediumRemovalLinks {
    CatalogueState &state;
    Table &fileList;
    StatusBarSigns &signs;
};

} // namespace kv

// "Datenträger Auswahl": removes a scanned medium from the file list and the check file, chosen from
// the registered media or by the drive that holds it. Made on the first "Entfernen", hidden when
// closed and shown again with a fresh list.
class TAuswahl : public QDialog {
    Q_OBJECT
public:
    TAuswahl(QWidget &owner, const kv::MediumRemovalLinks &links);
    ~TAuswahl() override;

    // "Entfernen": the list filled from the check file and the dialog shown, or the notice "Keine
    // Datenträger registriert!" when no medium is registered.
    static void Entfernen1Click(QWidget &owner, const kv::MediumRemovalLinks &links);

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

    kv::MediumRemovalLinks m_links;
    std::unique_ptr<Ui::TAuswahl> m_ui;
};

// The dialog; empty until the first "Entfernen", then kept until the program ends.
extern TAuswahl *Auswahl;
