#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TUninstallMain;
}

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {
class TPanel;
}

// uninstall's one window: the run that removes what setup installed, and the progress.
class TUninstallMain : public QWidget {
    Q_OBJECT
public:
    explicit TUninstallMain(QWidget *parent = nullptr);
    ~TUninstallMain() override;

    kv::TPanel *Panel1;
    QLabel *Label1;
    QLabel *Label2;
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void BitBtn1Click();
    void delete_registry();
    void dateidelete();
    void FormCreate();
    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TUninstallMain> m_ui;
};

// The uninstaller's own folder, ending in "/": the installed program folder.
extern QString UninstallDir;
extern TUninstallMain *UninstallMain;

// The uninstaller's program block: the helpers, the title, the main form, the loop.
int RunUninstall(int argc, char *argv[]);
