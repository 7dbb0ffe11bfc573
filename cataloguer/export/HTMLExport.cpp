/*
 * Shows the HTML export's options and runs the export when the user confirms. The constructor
 * hides the name field, sets the button icons, connects the buttons to their slots and fits the
 * dialog, with Button1 as the Esc target. On OK the dialog ends as accepted. It then asks for a
 * file name ending in ".HTML" and passes the chosen sections and the split choice to the HTML
 * writer.
 */
#include "cataloguer/export/HTMLExport.h"

#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/export/ExportWriters.h"
#include "cataloguer/export/FixedLayout.h"

#include "ui_HTMLExport.h"

#include <QStyle>

// The global pointer is only cleared here, in the destructor, never set.
THTMLExp *HTMLExp = nullptr;

THTMLExp::THTMLExp(QWidget *owner, const kv::ExportTarget &target, kv::ExportWriters &writers)
    : QDialog(owner), m_target(target), m_writers(writers), m_ui(std::make_unique<Ui::THTMLExp>())
{
    m_ui->setupUi(this);
    m_ui->HTMLEdit->hide();
    m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->RxSpeedButton2->setIcon(kv::artwork::cancelGlyph());
    m_ui->RxSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(m_ui->BitBtn2, &QToolButton::clicked, this, &THTMLExp::BitBtn2Click);
    connect(m_ui->RxSpeedButton2, &QToolButton::clicked, this, &THTMLExp::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &THTMLExp::RxSpeedButton1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &THTMLExp::Button1Click);
    // The text export's context 42 would open the text export's page: the HTML export's own is 12, the
    // number of its menu item.
    kv::fixDialog(*this, m_ui->Button1, 12);
    FormCreate();
}

THTMLExp::~THTMLExp()
{
    // The pointer is cleared only while it still points at this dialog, so a pointer to another
    // instance is left alone.
    if (HTMLExp == this)
        HTMLExp = nullptr;
}

kv::ExportSections THTMLExp::sections() const
{
    return kv::exportConfirmation::sectionsOf(*this);
}

bool THTMLExp::split() const
{
    return m_ui->DatenTeilen->isChecked();
}

void THTMLExp::BitBtn2Click()
{
    // The dialog ends as Accepted before the save dialog opens. Its check boxes can still be read
    // afterwards because the object still exists.
    done(QDialog::Accepted);
    const QString name = kv::exportConfirmation::chooseTarget(m_target, QStringLiteral(".HTML"));
    m_ui->HTMLEdit->setText(name);
    // An empty name means no file was chosen, and then nothing is written.
    if (!name.isEmpty())
        m_writers.HTML(sections(), split(), name);
}

void THTMLExp::RxSpeedButton2Click()
{
    close();
}

void THTMLExp::Button1Click()
{
    close();
}

void THTMLExp::RxSpeedButton1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/datei_html_exp.html"));
}

void THTMLExp::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}
