/*
 * Opens the help menu's pages, each command passing a fixed path under hilfe/ to OpenHelpPage, and
 * shows the about box modally, with InfoBox pointing at it only while it is open.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/core/HelpPage.h"
#include "cataloguer/shell/About.h"

#include <memory>

void TKelvarimondex32Main::HHilfe1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/index.html"));
}

void TKelvarimondex32Main::Deinstallation1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_deinstallation.html"));
}

void TKelvarimondex32Main::Haftung1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_haftung.html"));
}

void TKelvarimondex32Main::Lizenzbestimmungen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_lizenz.html"));
}

void TKelvarimondex32Main::Problembehebung1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_faq.html"));
}

void TKelvarimondex32Main::Systemvoraussetzungen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_hard.html"));
}

void TKelvarimondex32Main::UmgangmitlterenVersionen1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_old_version.html"));
}

void TKelvarimondex32Main::berdenAutor1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/h_autor.html"));
}

void TKelvarimondex32Main::About1Click()
{
    // Freed also when showing it fails; the failure goes on to the caller.
    std::unique_ptr<TInfoBox> box = createInfoBox(this);
    // InfoBox points at the box only while exec runs.
    InfoBox = box.get();
    // Declared after box, so destroyed before it: InfoBox is cleared before the box is freed, on
    // return and on an exception alike.
    struct Release {
        ~Release() { InfoBox = nullptr; }
    } release;
    box->exec();
}
