/*
 * The wait box is a frameless tool window that stays on top of the others. Its cancel button and
 * Esc both only set the state's cancel request, which the running work has to check for itself.
 * ShowWaitBox creates the box into the global Form1 and paints it at once. FreeWaitBox hides and
 * deletes it, and the destructor sets Form1 back to null.
 */
#include "cataloguer/core/Warten.h"

#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/CatalogueState.h"
#include "controls/ScreenCentre.h"

#include "ui_Warten.h"

#include <QKeyEvent>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *owner, kv::CatalogueState &state)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_state(state),
      m_ui(std::make_unique<Ui::TForm1>())
{
    m_ui->setupUi(this);
    m_ui->RxSpeedButton1->setIcon(kv::artwork::cancelGlyph());
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TForm1::RxSpeedButton1Click);
    kv::centreOnScreen(this);
}

TForm1::~TForm1()
{
    // Form1 is cleared only when it still names this box, so a box that is no longer Form1 leaves
    // the newer pointer alone.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::RxSpeedButton1Click()
{
    m_state.setCancelRequested(true);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        RxSpeedButton1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowWaitBox(QWidget *owner, kv::CatalogueState &state, WaitBoxBlocks blocks)
{
    Form1 = new TForm1(owner, state);
    if (blocks == WaitBoxBlocks::OtherWindows) {
        Form1->setWindowModality(Qt::ApplicationModal);
        Form1->show();
        // It takes the keys, Esc among them.
        Form1->activateWindow();
    } else {
        Form1->show();
    }
    // repaint() paints synchronously, so the box is visible even when the caller starts working
    // without going back to the event loop.
    Form1->repaint();
}

void FreeWaitBox()
{
    if (Form1 == nullptr)
        return;
    Form1->hide();
    // The destructor sets Form1 to null, so calling FreeWaitBox a second time returns at once.
    delete Form1;
}
