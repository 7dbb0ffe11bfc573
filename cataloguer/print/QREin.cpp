/*
 * Runs the catalogue's print settings dialog. The constructor limits the edits to digits and
 * gathers the six paper-size radio buttons into a button group keyed by position. The OK button
 * builds a layout through the virtual createLayout, copies margin, columns and paper into it and
 * opens its preview. A missing printer closes the dialog with a notice before any field is read,
 * while a non-numeric field throws inside the user action so the dialog stays open.
 */
#include "cataloguer/print/QREin.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/export/FixedLayout.h"
#include "cataloguer/print/QR.h"
#include "controls/ControlTypes.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/UserAction.h"

#include "ui_QREin.h"

#include <QButtonGroup>
#include <QPageSize>
#include <QRegularExpressionValidator>
#include <QStyle>

TQREinstell *QREinstell = nullptr;

namespace {

// The settings and the preview open the page of "Drucken...".
constexpr int printingHelpContext = 40;

// A whole number typed by the user; the conversion error of the old run time otherwise.
int wholeNumber(const QString &text)
{
    bool ok = false;
    // Trimmed first, so " 15 " gives 15; an empty edit, which the validators allow, fails toInt
    // and throws.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw kv::ConversionError(kv::engineMessages::notANumber(text));
    return value;
}

} // namespace

// Index 3 has no case and so gives nullopt like -1 or any unknown index; index 4, for example,
// gives Legal.
std::optional<QPageSize> paperOfItem(int index)
{
    switch (index) {
    case 0:
        return QPageSize(QPageSize::A3);
    case 1:
        return QPageSize(QPageSize::A4);
    case 2:
        return QPageSize(QPageSize::A5);
    case 4:
        return QPageSize(QPageSize::Legal);
    case 5:
        return QPageSize(QPageSize::Letter);
    default:
        return std::nullopt;
    }
}

TQREinstell::TQREinstell(QWidget *owner, kv::Table &catalogue, QWidget *parent)
    : QDialog(parent != nullptr ? parent : owner), m_catalogue(catalogue),
      m_ui(std::make_unique<Ui::TQREinstell>())
{
    m_ui->setupUi(this);
    // The masked edits take digits only: up to four for the margin, two for the columns.
    m_ui->LeftAbst->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_ui->LeftAbst));
    m_ui->Spalten->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_ui->Spalten));
    m_papersize = new QButtonGroup(this);
    // Button ids equal list positions, so checkedId yields the same indexes paperOfItem maps.
    const QList<QRadioButton *> items = {m_ui->PapersizeItem0, m_ui->PapersizeItem1, m_ui->PapersizeItem2,
                                         m_ui->PapersizeItem3, m_ui->PapersizeItem4, m_ui->PapersizeItem5};
    for (int i = 0; i < items.size(); ++i)
        m_papersize->addButton(items[i], i);
    m_ui->Panel1->setBevelInner(kv::ctl::bvRaised);
    m_ui->Panel1->setBevelOuter(kv::ctl::bvLowered);
    m_ui->RxSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->RxSpeedButton2->setIcon(kv::artwork::cancelGlyph());
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TQREinstell::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton2, &QToolButton::clicked, this, &TQREinstell::RxSpeedButton2Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TQREinstell::Button1Click);
    kv::fixDialog(*this, m_ui->Button1, printingHelpContext);
}

// The global is cleared only while it still points at this dialog, so a newer one registered
// meanwhile stays.
TQREinstell::~TQREinstell()
{
    if (QREinstell == this)
        QREinstell = nullptr;
}

int TQREinstell::PapersizeItemIndex() const
{
    return m_papersize->checkedId();
}

void TQREinstell::setPapersizeItemIndex(int index)
{
    // An index with a button checks it, and exclusivity unchecks the rest.
    if (QAbstractButton *button = m_papersize->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared; checkedId then reports -1.
    m_papersize->setExclusive(false);
    for (QAbstractButton *button : m_papersize->buttons())
        button->setChecked(false);
    m_papersize->setExclusive(true);
}

std::unique_ptr<kv::ListReport> TQREinstell::createLayout()
{
    // Lays out m_catalogue; TQREinstellSQL overrides this to print its query instead.
    return std::make_unique<TForm2>(m_catalogue);
}

void TQREinstell::RxSpeedButton1Click()
{
    // Built before any field is read, so NoPrinter closes the dialog without checking the edits.
    std::unique_ptr<kv::ListReport> layout;
    try {
        layout = createLayout();
    } catch (const kv::NoPrinter &noPrinter) {
        kv::dialogs().showBox(kv::MessageBoxKind::Notice, noPrinter.message());
        close();
        return;
    }
    // A field that is not a number stops here with the conversion error; the dialog stays open for the
    // user to correct it.
    kv::runUserAction([&] {
        layout->QuickReport1.leftMarginMm = wholeNumber(m_ui->LeftAbst->text());
        layout->QuickReport1.columns = wholeNumber(m_ui->Spalten->text());
        // For -1 or the "Standard" item nothing is assigned, leaving the layout's own paper size.
        if (const std::optional<QPageSize> paper = paperOfItem(PapersizeItemIndex()))
            layout->QuickReport1.paperSize = paper;
        // done ends the modal loop and hides the dialog before the preview opens in front of the
        // parent widget.
        done(QDialog::Accepted);
        // The catalogue is printed as the user sees it, a record being edited included.
        kv::postPendingCatalogueRecord(m_catalogue);
        layout->Preview(parentWidget(), kv::helpKey::opener(printingHelpContext));
    });
}

void TQREinstell::RxSpeedButton2Click()
{
    close();
}

void TQREinstell::Button1Click()
{
    close();
}
