/*
 * The catalogue's text export dialog. OK closes it as accepted, asks for the target file through
 * the shared exportConfirmation steps, then hands the checked sections and the name to the virtual
 * runWriter. Subclasses override runWriter to end in another writer. Cancel and close only close
 * the dialog, and help opens its page. The destructor clears the global DateiASCIIExp when it
 * names this dialog.
 */
#include "cataloguer/export/ASCIIExport.h"

#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/export/ExportWriters.h"
#include "cataloguer/export/FixedLayout.h"

#include "ui_ASCIIExport.h"

#include <QStyle>

TDateiASCIIExp *DateiASCIIExp = nullptr;

TDateiASCIIExp::TDateiASCIIExp(QWidget *owner, const kv::ExportTarget &target, kv::ExportWriters &writers,
                               QWidget *parent)
    : QDialog(parent != nullptr ? parent : owner), m_target(target), m_writers(writers),
      m_ui(std::make_unique<Ui::TDateiASCIIExp>())
{
    m_ui->setupUi(this);
    // ASCIIEdit stays hidden; it only holds the name that was chosen.
    m_ui->ASCIIEdit->hide();
    m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->RxSpeedButton2->setIcon(kv::artwork::cancelGlyph());
    m_ui->RxSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(m_ui->BitBtn2, &QToolButton::clicked, this, &TDateiASCIIExp::BitBtn2Click);
    connect(m_ui->RxSpeedButton2, &QToolButton::clicked, this, &TDateiASCIIExp::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TDateiASCIIExp::RxSpeedButton1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TDateiASCIIExp::Button1Click);
    kv::fixDialog(*this, m_ui->Button1, 42);
    FormCreate();
}

TDateiASCIIExp::~TDateiASCIIExp()
{
    if (DateiASCIIExp == this)
        DateiASCIIExp = nullptr;
}

kv::ExportSections TDateiASCIIExp::sections() const
{
    return kv::exportConfirmation::sectionsOf(*this);
}

void TDateiASCIIExp::BitBtn2Click()
{
    // done() ends the modal dialog before the save dialog opens. The dialog object still exists
    // afterwards, so runWriter can still read its check boxes.
    done(QDialog::Accepted);
    const QString name = kv::exportConfirmation::chooseTarget(m_target, QStringLiteral(".TXT"));
    m_ui->ASCIIEdit->setText(name);
    // An empty name means there is nothing to write: no catalogue is open, the save dialog was
    // cancelled, or the user refused to replace the file.
    if (!name.isEmpty())
        runWriter(name);
}

void TDateiASCIIExp::runWriter(const QString &fileName)
{
    m_writers.ASCII(sections(), fileName);
}

void TDateiASCIIExp::RxSpeedButton2Click()
{
    close();
}

void TDateiASCIIExp::Button1Click()
{
    close();
}

void TDateiASCIIExp::RxSpeedButton1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/datei_ascii_exp.html"));
}

void TDateiASCIIExp::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}
