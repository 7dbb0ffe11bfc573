#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TSplashForm;
}

// The window shown while the main window is being created; it has no behaviour of its own.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    ~TSplashForm() override;

    Ui::TSplashForm *ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TSplashForm> m_ui;
};

extern TSplashForm *SplashForm;
