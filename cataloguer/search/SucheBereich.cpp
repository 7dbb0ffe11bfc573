/*
 * Runs the medium-number range search. The range dialog is made once and held in the global
 * BereichSuchen. It checks the two numbers and hands the statement from mediumRangeSearch to
 * showSearchResult, shown modeless. createOnFirstUse sets the global and the destructor clears it,
 * so a later call makes a fresh dialog.
 */
#include "cataloguer/search/SucheBereich.h"

#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/search/SearchResult.h"
#include "cataloguer/search/SearchStatements.h"
#include "platform/DialogService.h"
#include "platform/UserAction.h"

#include "ui_SucheBereich.h"

#include <QPushButton>

TBereichSuchen *BereichSuchen = nullptr;

TBereichSuchen::TBereichSuchen(QWidget &owner, const kv::search::SearchLinks &links)
    : SearchDialog(owner, links), m_ui(std::make_unique<Ui::TBereichSuchen>())
{
    setObjectName(QStringLiteral("BereichSuchen"));
    m_ui->setupUi(this);
    // Both range fields take at most five digits.
    digitsOnly(m_ui->Bereich1, 5);
    digitsOnly(m_ui->Bereich2, 5);
    finishForm(33);

    connect(m_ui->RxSpeedButton1, &QPushButton::clicked, this, &TBereichSuchen::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton2, &QPushButton::clicked, this, &TBereichSuchen::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton3, &QPushButton::clicked, this, &TBereichSuchen::RxSpeedButton3Click);
    connect(Button1, &QPushButton::clicked, this, &TBereichSuchen::Button1Click);
    FormCreate();
}

TBereichSuchen::~TBereichSuchen()
{
    // Clears the global only when it points at this object, so destroying another instance leaves
    // the one in use in place.
    if (BereichSuchen == this)
        BereichSuchen = nullptr;
}

TBereichSuchen &TBereichSuchen::createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links)
{
    if (BereichSuchen == nullptr)
        BereichSuchen = new TBereichSuchen(owner, links);
    return *BereichSuchen;
}

void TBereichSuchen::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TBereichSuchen::startValues()
{
    m_ui->Datentraeger->setCurrentIndex(-1);
    m_ui->Datentraeger->clearEditText();
    // Both fields start at "0", so a search without edits looks for medium number 0 only.
    m_ui->Bereich1->setText(QStringLiteral("0"));
    m_ui->Bereich2->setText(QStringLiteral("0"));
}

void TBereichSuchen::RxSpeedButton1Click()
{
    const QString from = m_ui->Bereich1->text();
    const QString to = m_ui->Bereich2->text();
    // An empty field closes the dialog without searching.
    if (from.isEmpty() || to.isEmpty()) {
        close();
        return;
    }
    // For example 10 to 5 shows the notice and keeps the dialog open for correction; 5 to 5
    // passes.
    if (!kv::search::rangeInOrder(from, to)) {
        kv::dialogs().showBox(
            kv::MessageBoxKind::Notice,
            QStringLiteral("Falscher Wertebereich! Die Werte der rechten Eingabezeile müssen "
                           "größer oder gleich denen der linken sein!"));
        return;
    }
    // runUserAction gives false when the search fails, such as a statement the engine refuses; the
    // dialog then stays open with its values.
    const bool shown = kv::runUserAction([&] {
        kv::search::showSearchResult(
            links(),
            kv::search::mediumRangeSearch(kv::search::catalogueFileName(links().data.KV32), from, to,
                                          m_ui->Datentraeger->currentText()),
            kv::search::ResultShowing::Modeless);
    });
    if (shown)
        close();
}

void TBereichSuchen::RxSpeedButton2Click()
{
    OpenHelpPage(QStringLiteral("hilfe/s_bereich.html"));
}

void TBereichSuchen::RxSpeedButton3Click()
{
    close();
}

void TBereichSuchen::Button1Click()
{
    close();
}
