/*
 * Runs the media search over up to ten fields. The dialog is made once and held in SuchenDialog.
 * Its category and state boxes are filled first from the built-in lists, then again from the list
 * files each time the program shows it. On the search button the dialog closes, gathers the fields
 * into MediaCriteria and hands mediaSearch's statement to showSearchResult, shown modally with
 * deletion. Window activation puts the focus into the name field.
 */
#include "cataloguer/search/Suchen.h"

#include "cataloguer/catalogue/BuiltInLists.h"
#include "cataloguer/catalogue/ListFile.h"
#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/search/SearchResult.h"
#include "controls/TDBComboBox.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include "ui_Suchen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

TSuchenDialog *SuchenDialog = nullptr;

namespace {

// Replaces a box's items; the box shows them in the order of the program's sorted lists.
void setSortedItems(QComboBox *box, QStringList items)
{
    // stable_sort keeps entries that listLess sees as equal in the order the list gave them.
    std::stable_sort(items.begin(), items.end(), kv::TDBComboBox::listLess);
    // The typed text is saved first because clear() empties the edit text too.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    // With no item chosen, the text restored next is the box's only content, so a search is not
    // narrowed by a preselected item.
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

} // namespace

TSuchenDialog::TSuchenDialog(QWidget &owner, const kv::search::SearchLinks &links)
    : SearchDialog(owner, links), m_ui(std::make_unique<Ui::TSuchenDialog>())
{
    setObjectName(QStringLiteral("SuchenDialog"));
    m_ui->setupUi(this);
    digitsOnly(m_ui->MediumNrEdit, 5);
    digitsOnly(m_ui->groesseEdit, 6);
    digitsOnly(m_ui->freespaceEdit, 6);
    // The medium kinds come only from the built-in list; the category and state boxes are read
    // again in FormShow.
    m_ui->Datentraeger->addItems(kv::BuiltInLists::mediumKinds());
    for (QComboBox *box : {m_ui->KategorieEdit, m_ui->StatusEdit})
        box->lineEdit()->setMaxLength(254);
    setSortedItems(m_ui->KategorieEdit, kv::BuiltInLists::searchCategories());
    setSortedItems(m_ui->StatusEdit, kv::BuiltInLists::states());
    finishForm(30);

    connect(m_ui->SuchenBtn, &QPushButton::clicked, this, &TSuchenDialog::SuchenBtnClick);
    connect(m_ui->RxSpeedButton1, &QPushButton::clicked, this, &TSuchenDialog::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton2, &QPushButton::clicked, this, &TSuchenDialog::RxSpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TSuchenDialog::Button1Click);
    FormCreate();
}

TSuchenDialog::~TSuchenDialog()
{
    // Clears the global only when it points at this object.
    if (SuchenDialog == this)
        SuchenDialog = nullptr;
}

TSuchenDialog &TSuchenDialog::createOnFirstUse(QWidget &owner, const kv::search::SearchLinks &links)
{
    if (SuchenDialog == nullptr)
        SuchenDialog = new TSuchenDialog(owner, links);
    return *SuchenDialog;
}

void TSuchenDialog::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TSuchenDialog::emptyFields()
{
    m_ui->SuchenEdit->clear();
    m_ui->MediumNrEdit->clear();
    m_ui->DriveEdit->clear();
    m_ui->Datentraeger->setCurrentIndex(-1);
    m_ui->Datentraeger->clearEditText();
    m_ui->VolIDEdit->clear();
    m_ui->VolLabelEdit->clear();
    m_ui->groesseEdit->clear();
    m_ui->freespaceEdit->clear();
    for (QComboBox *box : {m_ui->KategorieEdit, m_ui->StatusEdit}) {
        // Index -1 followed by clearing the edit text leaves no chosen item and an empty field, so
        // criteria() reads "".
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

kv::search::MediaCriteria TSuchenDialog::criteria() const
{
    kv::search::MediaCriteria criteria;
    criteria.name = m_ui->SuchenEdit->text();
    criteria.mediumNumber = m_ui->MediumNrEdit->text();
    criteria.drive = m_ui->DriveEdit->text();
    criteria.medium = m_ui->Datentraeger->currentText();
    criteria.label = m_ui->VolLabelEdit->text();
    criteria.serial = m_ui->VolIDEdit->text();
    criteria.totalSize = m_ui->groesseEdit->text();
    criteria.freeSpace = m_ui->freespaceEdit->text();
    criteria.category = m_ui->KategorieEdit->currentText();
    criteria.status = m_ui->StatusEdit->currentText();
    return criteria;
}

// The lists are read again at every showing, so an entry added in the record editor's list editor
// appears here the next time.
void TSuchenDialog::FormShow()
{
    try {
        // If the first read fails, both boxes keep their items; if only the second fails, the
        // categories are new and the states keep theirs.
        setSortedItems(m_ui->KategorieEdit,
                       kv::ListFile::readEntries(kv::ListFile::fileName(kv::ListFile::Categories)));
        setSortedItems(m_ui->StatusEdit,
                       kv::ListFile::readEntries(kv::ListFile::fileName(kv::ListFile::States)));
    } catch (const kv::Error &error) {
        // The error shows in a box and the showing goes on, so the dialog still opens.
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError, error.message());
    }
}

void TSuchenDialog::FormActivate()
{
    m_ui->SuchenEdit->setFocus();
}

bool TSuchenDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return SearchDialog::event(event);
}

void TSuchenDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show the program asks for re-reads the lists.
    if (!event->spontaneous())
        FormShow();
    SearchDialog::showEvent(event);
}

void TSuchenDialog::SuchenBtnClick()
{
    close();
    const kv::search::MediaCriteria typed = criteria();
    // With all ten fields empty nothing runs, and the dialog stays closed.
    if (typed.isEmpty())
        return;
    // The result is not needed: the dialog is already closed whether the search succeeds or fails.
    kv::runUserAction([&] {
        kv::search::showSearchResult(
            links(), kv::search::mediaSearch(kv::search::catalogueFileName(links().data.KV32), typed),
            kv::search::ResultShowing::ModalWithDeletion);
    });
}

void TSuchenDialog::RxSpeedButton1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/s_suchen.html"));
}

void TSuchenDialog::RxSpeedButton2Click()
{
    close();
}

void TSuchenDialog::Button1Click()
{
    close();
}
