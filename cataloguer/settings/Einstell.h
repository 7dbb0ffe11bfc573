#pragma once

#include "cataloguer/settings/Settings.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TEinstellungen;
}

namespace kv {
class CatalogueState;
class SettingsView;
class Table;
} // namespace kv

// What the settings dialog works on besides the settings: the catalogue and the file list for the six
// table commands, the state (whether a catalogue is open), the window that the stored settings change, and
// the main window's busy picture.
struct EinstellungenContext {
    kv::Table *catalogue = nullptr; // KV32
    kv::Table *fileList = nullptr;  // ParadoxFiles
    kv::CatalogueState *state = nullptr;
    kv::SettingsView *view = nullptr;
    std::function<void(bool)> showBusy;
};

// The settings dialog "Einstellungen": the settings on six pages, stored with "&OK", the built-in
// defaults put back with "Standard wiederherstellen", and six maintenance commands on the catalogue and
// the file list, which act at once. Modal; made, filled, shown and freed on each use. Every check box
// reacts to each change of its state, also one made while filling or restoring the defaults.
class TEinstellungen : public QDialog {
    Q_OBJECT
public:
    TEinstellungen(QWidget *owner, const EinstellungenContext &context);
    ~TEinstellungen() override;

    Ui::TEinstellungen *ui() const { return m_ui.get(); }

    // Fills the controls from the settings globals, in the designed order.
    void fill();
    // The controls' state as the values Einstell stores.
    kv::SettingsValues values() const;

public slots:
    void FormCreate();
    void GOClick();
    void AbbrClick();
    void Button1Click();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();
    void AutoSaveMainCBClick();
    void ASAenderClick();
    void ASZeitClick();
    void BackgroundScanClick();
    void FileIDClick();
    void bbsClick();
    void SekIndClick();
    void RxSpeedButton4Click();
    void RxSpeedButton5Click();
    void RxSpeedButton6Click();
    void RxSpeedButton11Click();
    void RxSpeedButton71Click();
    void RxSpeedButton81Click();

private:
    void catalogueCommand(const std::function<void(kv::Table &)> &command);
    void fileListCommand(const std::function<void(kv::Table &)> &command, const QString &failure);

    EinstellungenContext m_context;
    std::unique_ptr<Ui::TEinstellungen> m_ui;
};

// The dialog while it is shown.
extern TEinstellungen *Einstellungen;
