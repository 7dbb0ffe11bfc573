/*
 * Sets up the splash window from its designer form, shows the artwork's splash picture in it and
 * centres it on the screen.
 */
#include "cataloguer/shell/Splash.h"

#include "cataloguer/core/Artwork.h"
#include "controls/ScreenCentre.h"

#include "ui_Splash.h"

TSplashForm *SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TSplashForm>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPixmap(kv::artwork::splashPicture());
    kv::centreOnScreen(this);
}

TSplashForm::~TSplashForm()
{
    // Clears the global only while it still names this window.
    if (SplashForm == this)
        SplashForm = nullptr;
}
