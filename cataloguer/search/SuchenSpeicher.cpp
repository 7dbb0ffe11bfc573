/*
 * Runs the free-space search. The dialog is made once and held in speichersuchen. It reads a size
 * in KByte, one of three comparison choices and the zero check box, then hands freeSpaceSearch's
 * statement to showSearchResult, shown modeless. It closes only when the search runs without
 * failure.
 */
#include "cataloguer/search/SuchenSpeicher.h"

#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/search/SearchResult.h"
#include "cataloguer/search/SearchStatements.h"
#include "platform/UserAction.h"

#include "ui_SuchenSpeicher.h"

#include <QPushButton>

Tspeichersuchen *speichersuchen = nullptr;

Tspeichersuchen::Tspeichersuchen(QWidget &owner, const kv::search::SearchLinks &links)
    : SearchDialog(owner, links), m_ui(std::make_unique<Ui::Tspeichersuchen>())
{
    setObjectName(QStringLiteral("speichersuchen"));
    m_ui->setupUi(this);
    // The size field takes at most nine digits.
    digitsOnly(m_ui->speicher, 9);
    finishForm(32);

    connect(m_ui->RxSpeedButton1, &QPushButton::clicked, this, &Tspeichersuchen::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton2, &QPushButton::clicked, this, &Tspeichersuchen::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton3, &QPushButton::clicked, this, &Tspeichersuchen::RxSpeedButton3Click);
    connect(Button1, &QPushButton::clicked, this, &Tspeichersuchen::Button1Click);
    FormCreate();
}

Tspeichersuchen::~Tspeichersuchen()
{
    // Clears the global only when it points at this object.
    if (speichersuchen == this)
        speichersuchen = nullptr;
}

Tspeichersuchen &Tspeichersuchen::createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links)
{
    if (speichersuchen == nullptr)
        speichersuchen = new Tspeichersuchen(owner, links);
    return *speichersuchen;
}

void Tspeichersuchen::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void Tspeichersuchen::chooseFirstValue()
{
    m_ui->mehrAls->setChecked(true);
}

void Tspeichersuchen::RxSpeedButton1Click()
{
    const QString kbytes = m_ui->speicher->text();
    // An empty size leaves the dialog open and runs nothing.
    if (kbytes.isEmpty())
        return;
    // "genau" is checked first, then "wenigerAls"; with neither checked the search is "more than".
    // So 500 with "mehr als" keeps records whose free space is above 500000 bytes.
    const kv::search::SizeComparison comparison =
        m_ui->genau->isChecked()        ? kv::search::SizeComparison::Exactly
        : m_ui->wenigerAls->isChecked() ? kv::search::SizeComparison::LessThan
                                        : kv::search::SizeComparison::MoreThan;
    // Gives false when the search fails; the dialog then stays open with its values.
    const bool shown = kv::runUserAction([&] {
        kv::search::showSearchResult(
            links(),
            kv::search::freeSpaceSearch(kv::search::catalogueFileName(links().data.KV32), comparison, kbytes,
                                        m_ui->NullByte->isChecked()),
            kv::search::ResultShowing::Modeless);
    });
    if (shown)
        close();
}

void Tspeichersuchen::RxSpeedButton2Click()
{
    OpenHelpPage(QStringLiteral("hilfe/s_freespace.html"));
}

void Tspeichersuchen::RxSpeedButton3Click()
{
    close();
}

void Tspeichersuchen::Button1Click()
{
    close();
}
