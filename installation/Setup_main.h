#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class Tsetupm;
}

namespace kv {
class InstallManifest;
}

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {
class TDirectoryEdit;
class TPanel;
class TRUrllabel;
} // namespace kv

// setup's one window: the target folder, the engine box, the progress and the install run.
class Tsetupm : public QWidget {
    Q_OBJECT
public:
    explicit Tsetupm(QWidget *parent = nullptr);
    ~Tsetupm() override;

    kv::TPanel *Panel1;
    QPushButton *start_btn;
    QPushButton *close_btn;
    QPushButton *info_btn;
    kv::TPanel *Panel2;
    kv::TDirectoryEdit *DirectoryEdit1;
    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QLabel *Label2;
    QLabel *Label3;
    kv::TRUrllabel *RUrllabel1;
    QLabel *Label4;
    QCheckBox *BDECheck;

public slots:
    void FormCreate();
    void start_btnClick();
    void dateicopy();
    void write_registry();
    void close_btnClick();
    void info_btnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Copies the files of one folder of the set into destination, one progress step each; each failure
    // shows warning. Returns the names copied.
    QStringList copyLoop(const QString &source, const QString &destination, const QString &warning);
    void createStartMenuGroup();
    void installDesktopIntegration();
    void advance();
    void setRunning(bool running);

    std::unique_ptr<Ui::Tsetupm> m_ui;
    std::unique_ptr<kv::InstallManifest> m_manifest;
};

// The installer's own folder, ending in "/", where it reads the installation set; set when the main
// form is created.
extern QString SourceDir;
// The target folder of the current run, ending in "/".
extern QString TargetDir;
extern Tsetupm *setupm;

// The installer's program block: the helpers, the title, the main form and the about box, the loop.
int RunSetup(int argc, char *argv[]);
