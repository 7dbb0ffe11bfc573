#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace kv {
class TDriveComboBox;
}

// The drive chooser of "&Execute": a small dialog without title-bar buttons, a drive box and "OK".
class TLaufwerk : public QDialog {
    Q_OBJECT
public:
    explicit TLaufwerk(QWidget *owner);
    ~TLaufwerk() override;

    // Creates the chooser owned by owner, shows it modally and frees it: the chosen drive's letter
    // (upper case) after "OK", nothing when it was closed otherwise or no drive was there to choose.
    static std::optional<QChar> choose(QWidget *owner);

    kv::TDriveComboBox *DriveComboBox1 = nullptr;
    QPushButton *RxSpeedButton1 = nullptr;
};

// The chooser while it is shown.
extern TLaufwerk *Laufwerk;
