/*
 * Builds and runs the catalogue's record editor: a navigator, five tab pages of data-aware
 * controls on one data source, and buttons for drive information, list editing, scanning,
 * overview, help and closing. ShowRecordEditor creates a single instance in the global
 * Programmdateneingeben, stamps the opening time and loads both list files; later calls only bring
 * it back. An edited record with an empty name is cancelled on navigation, deactivation, hiding,
 * closing and before other commands. Hidden carrier edits hold size, free space and drive letter
 * and feed the visible texts, gauge and drive box; Hist boxes feed a mutex-guarded copy read
 * through kv::RecordEditorHist.
 */
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/core/HelpPage.h"

#include "cataloguer/catalogue/BuiltInLists.h"
#include "cataloguer/catalogue/StrEditLines.h"
#include "cataloguer/catalogue/StrEditLines2.h"
#include "components/MyDbNav97.h"
#include "controls/LoadingScope.h"
#include "controls/ScreenCentre.h"
#include "controls/TDBComboBox.h"
#include "controls/TDBEdit.h"
#include "controls/TDBImage.h"
#include "controls/TDBMemo.h"
#include "controls/TDriveComboBox.h"
#include "controls/TFilenameEdit.h"
#include "controls/TGauge.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/DriveTable.h"
#include "platform/Drives.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <memory>

// Set once when ShowRecordEditor creates the window and written into Datum_Uhrzeit of each
// inserted record, so all records added while one window lives share this stamp.
EditorTime EditorOpenTime;
// Points at the one live editor; ShowRecordEditor sets it and the destructor resets it, so a
// second ShowRecordEditor call reuses the window.
TProgrammdateneingeben *Programmdateneingeben = nullptr;

namespace {

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Sets the object name and returns the same pointer, so creating and naming a control fit in one
// expression.
template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A decimal number as the old conversion read it: blanks around it allowed, nothing else.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // toLongLong refuses a fraction or trailing text: " 42 " gives 42, while "12.5" and "12 KB"
    // give no value.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A number of bytes, possibly with a fraction, rounded to whole bytes.
std::optional<long double> byteCount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A parsed infinity or NaN is refused here, so usedPercent only ever works with finite byte
    // counts.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Rounds half away from zero: "1023.5" becomes 1024.
    return std::round(static_cast<long double>(value));
}

} // namespace

TProgrammdateneingeben::TProgrammdateneingeben(QWidget *owner, kv::Table &catalogue, kv::DataSource &source)
    : QWidget(owner, Qt::Dialog), m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("Programmdateneingeben"));
    setWindowTitle(QStringLiteral("Programmdaten editieren"));
    // A dialog-type window of its owner: the window system keeps it above the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The form shows the hints of its controls; the navigator takes this through ParentShowHint.
    setProperty("ShowHint", true);
    // createControls must come first, because FormCreate clears Hist boxes that it creates. The
    // Hist reader is registered only after everything it reads exists.
    createControls(source);
    FormCreate();
    kv::RecordEditorHist::setReader([this] { return histValues(); });
}

TProgrammdateneingeben::~TProgrammdateneingeben()
{
    // The reader is dropped first, so no caller reaches m_hist of a half-destroyed form.
    // emptyNameRule is guarded because an exception must not leave a destructor.
    kv::RecordEditorHist::setReader({});
    try {
        emptyNameRule();
    } catch (const std::exception &) {
        // Nobody is left to tell.
    }
    if (Programmdateneingeben == this)
        Programmdateneingeben = nullptr;
}

// Every data control is bound to the same data source through the pointer captured by the dbEdit
// and dbCombo helpers.
void TProgrammdateneingeben::createControls(kv::DataSource &dataSource)
{
    kv::DataSource *source = &dataSource;
    auto dbEdit = [&](QWidget *parent, const char *name, const char *field) {
        auto *edit = named(new kv::TDBEdit(parent), name);
        edit->setDataSource(source);
        edit->setDataField(QLatin1String(field));
        return edit;
    };
    auto dbCombo = [&](QWidget *parent, const char *name, const char *field) {
        auto *box = named(new kv::TDBComboBox(parent), name);
        box->setDataSource(source);
        box->setDataField(QLatin1String(field));
        box->setComboStyle(kv::TDBComboBox::csDropDown);
        // Sorted boxes keep the list-file and built-in entries in sorted order whatever order
        // setItems receives.
        box->setSorted(true);
        return box;
    };

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    {
        // The navigator takes its hints, and its ShowHint from this form, in its Loaded step.
        kv::LoadingScope loading;
        MyDBNavigator971 = named(new kv::TMyDBNavigator97(this), "MyDBNavigator971");
        MyDBNavigator971->setDataSource(source);
        // The mask keeps one bit per button index and clears only the bookmark bit, so every other
        // navigator button is shown.
        MyDBNavigator971->setVisibleButtons(kv::allButtons97 & ~(1u << kv::nav97::nbBookmark97));
        MyDBNavigator971->setHints({QStringLiteral("Erster"), QStringLiteral("Voriger"),
                                    QStringLiteral("Nächster"), QStringLiteral("Letzter"),
                                    QStringLiteral("Hinzufügen"), QStringLiteral("Löschen"),
                                    QStringLiteral("Edit"), QStringLiteral("Speichern"),
                                    QStringLiteral("Rückgängig"), QStringLiteral("Refresh")});
        MyDBNavigator971->setConfirmDelete(true);
        MyDBNavigator971->setFixedHeight(25);
        loading.finish();
    }
    // The before-click handler prepares Hist boxes and cancels empty-name records. stampNewRecord
    // checks for Insert state, so it depends on running after the navigator has already added the
    // record.
    MyDBNavigator971->setBeforeProcessClick([this](QObject *sender, kv::TMyNavigateBtn97 button) {
        MyDBNavigator971BeforeProcessClick(sender, button);
    });
    MyDBNavigator971->setOnNavClick(
        [this](QObject *sender, kv::TMyNavigateBtn97 button) { stampNewRecord(sender, button); });
    layout->addWidget(MyDBNavigator971);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // Every page tab stays in sight: the form is as wide as its tabs need.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    // Allgemein
    Allgemein = named(new QWidget, "Allgemein");
    {
        auto *grid = new QGridLayout(Allgemein);
        NameEdit = dbEdit(Allgemein, "NameEdit", "Name");
        NameEdit->setMaxLengthSetting(255);
        MediumNrEdit = dbEdit(Allgemein, "MediumNrEdit", "DatentraegerNr");
        Anzahl1 = dbEdit(Allgemein, "Anzahl1", "Datentraeger_Anzahl");
        Anzahl2 = dbEdit(Allgemein, "Anzahl2", "von");
        Medium = dbCombo(Allgemein, "Medium", "Datentraeger");
        Medium->setItems(kv::BuiltInLists::mediumKinds());
        NameEdit->setMinimumWidth(360);

        grid->addWidget(labelFor(QStringLiteral("&Programm-Name:"), NameEdit, Allgemein), 0, 0, 1, 4);
        grid->addWidget(NameEdit, 1, 0, 1, 4);
        grid->addWidget(labelFor(QStringLiteral("Datenträger-&Nr.:"), MediumNrEdit, Allgemein), 2, 0);
        grid->addWidget(labelFor(QStringLiteral("D&atenträger"), Anzahl1, Allgemein), 2, 1);
        grid->addWidget(labelFor(QStringLiteral("&von"), Anzahl2, Allgemein), 2, 2);
        grid->addWidget(MediumNrEdit, 3, 0);
        grid->addWidget(Anzahl1, 3, 1);
        grid->addWidget(Anzahl2, 3, 2);
        grid->addWidget(labelFor(QStringLiteral("Datenträger (Art):"), Medium, Allgemein), 4, 0, 1, 4);
        grid->addWidget(Medium, 5, 0, 1, 4);
        grid->setRowStretch(6, 1);
        grid->setColumnStretch(3, 1);
    }
    PageControl1->addTab(Allgemein, QStringLiteral("Allgemein"));

    // Datenträger
    Datentraeger = named(new QWidget, "Datentraeger");
    {
        auto *grid = new QGridLayout(Datentraeger);
        DriveComboBox1 = named(new kv::TDriveComboBox(Datentraeger), "DriveComboBox1");
        VolLabel = dbEdit(Datentraeger, "VolLabel", "Label");
        // Label and serial number are written only by InfosClick, through putValue.
        VolLabel->setReadOnlyField(true);
        VolID = dbEdit(Datentraeger, "VolID", "Serien_Nr");
        VolID->setReadOnlyField(true);
        Groesse = named(new QLineEdit(Datentraeger), "Groesse");
        // These show text derived from the hidden carriers groesse2 and freespace2 by
        // groesse2Change and freespace2Change, never the raw byte counts.
        Groesse->setReadOnly(true);
        Freespace = named(new QLineEdit(Datentraeger), "Freespace");
        Freespace->setReadOnly(true);
        Gauge1 = named(new kv::TGauge(Datentraeger), "Gauge1");
        Gauge1->setMinValue(0);
        // Matches the whole-number percentage that usedPercent returns for used space.
        Gauge1->setMaxValue(100);
        Infos = named(new QPushButton(QStringLiteral("&Informationen einholen"), Datentraeger), "Infos");
        Infos->setToolTip(QStringLiteral("Fügt die aktuellen Laufwerksinformationen ein"));
        Infos->setAutoDefault(false);

        grid->addWidget(labelFor(QStringLiteral("Lauf&werk:"), DriveComboBox1, Datentraeger), 0, 0);
        grid->addWidget(DriveComboBox1, 0, 1, 1, 3);
        grid->addWidget(labelFor(QStringLiteral("Label:"), VolLabel, Datentraeger), 1, 0);
        grid->addWidget(VolLabel, 1, 1, 1, 3);
        grid->addWidget(labelFor(QStringLiteral("Seriennummer:"), VolID, Datentraeger), 2, 0);
        grid->addWidget(VolID, 2, 1, 1, 3);
        grid->addWidget(labelFor(QStringLiteral("Gesamte Größe:"), Groesse, Datentraeger), 3, 0);
        grid->addWidget(Groesse, 3, 1, 1, 3);
        grid->addWidget(labelFor(QStringLiteral("Freier Speicher:"), Freespace, Datentraeger), 4, 0);
        grid->addWidget(Freespace, 4, 1, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Leer"), Datentraeger), 5, 0, Qt::AlignRight);
        grid->addWidget(Gauge1, 5, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Voll"), Datentraeger), 5, 3);
        grid->addWidget(Infos, 6, 1, 1, 2);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(7, 1);
    }
    PageControl1->addTab(Datentraeger, QStringLiteral("Datenträger"));

    // Kategorie/Status
    KategorieStatus = named(new QWidget, "KategorieStatus");
    {
        auto *grid = new QGridLayout(KategorieStatus);
        Status = dbCombo(KategorieStatus, "Status", "Status");
        Status->setItems(kv::BuiltInLists::states());
        Kategorie = dbCombo(KategorieStatus, "Kategorie", "Kategorie");
        Kategorie->setItems(kv::BuiltInLists::categories());
        DateTime = dbEdit(KategorieStatus, "DateTime", "Datum_Uhrzeit");
        DateTime->setReadOnlyField(true);
        auto listButton = [&](const char *name) {
            auto *button = named(new QPushButton(QStringLiteral("..."), KategorieStatus), name);
            button->setToolTip(QStringLiteral("Liste editieren"));
            button->setAutoDefault(false);
            // Sized to the text "..." plus a 16-pixel margin, so the button stays narrow next to
            // its stretched box.
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
            return button;
        };
        RxSpeedButton4 = listButton("RxSpeedButton4");
        RxSpeedButton3 = listButton("RxSpeedButton3");

        grid->addWidget(labelFor(QStringLiteral("Sta&tus:"), Status, KategorieStatus), 0, 0, 1, 2);
        grid->addWidget(Status, 1, 0);
        grid->addWidget(RxSpeedButton4, 1, 1);
        grid->addWidget(labelFor(QStringLiteral("Datum/Uhrzeit:"), DateTime, KategorieStatus), 2, 0, 1, 2);
        grid->addWidget(DateTime, 3, 0);
        grid->addWidget(labelFor(QStringLiteral("&Kategorie:"), Kategorie, KategorieStatus), 4, 0, 1, 2);
        grid->addWidget(Kategorie, 5, 0);
        grid->addWidget(RxSpeedButton3, 5, 1);
        grid->setColumnStretch(0, 1);
        grid->setRowStretch(6, 1);
    }
    PageControl1->addTab(KategorieStatus, QStringLiteral("Kategorie/Status"));

    // Memo
    MemoPage = named(new QWidget, "MemoPage");
    {
        auto *box = new QVBoxLayout(MemoPage);
        MemoEdit = named(new kv::TDBMemo(MemoPage), "MemoEdit");
        MemoEdit->setDataSource(source);
        MemoEdit->setDataField(QStringLiteral("Memo"));
        MemoEdit->setScrollBars(kv::TDBMemo::ssBoth);
        box->addWidget(labelFor(QStringLiteral("Memo (&Begriffe):"), MemoEdit, MemoPage));
        box->addWidget(MemoEdit, 1);
    }
    PageControl1->addTab(MemoPage, QStringLiteral("Memo"));

    // Graphik
    Graph = named(new QWidget, "Graph");
    {
        auto *grid = new QGridLayout(Graph);
        Directory = named(new kv::TFilenameEdit(Graph), "Directory");
        // The filter is given as description and pattern joined by "|".
        Directory->setFilter(QStringLiteral("Bitmaps (*.BMP)|*.BMP"));
        Directory->setDefaultExt(QStringLiteral("*.BMP"));
        Directory->setFileMustExist(true);
        Directory->setAcceptFiles(true);
        CheckBox1 = named(new QCheckBox(QStringLiteral("Stretch"), Graph), "CheckBox1");
        DBImage1 = named(new kv::TDBImage(Graph), "DBImage1");
        DBImage1->setDataSource(source);
        DBImage1->setDataField(QStringLiteral("Grafik"));
        DBImage1->setFrameShape(QFrame::StyledPanel);
        DBImage1->setMinimumSize(200, 130);
        grid->addWidget(Directory, 0, 0);
        grid->addWidget(CheckBox1, 0, 1);
        grid->addWidget(DBImage1, 1, 0, 1, 2);
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(0, 1);
    }
    PageControl1->addTab(Graph, QStringLiteral("Graphik"));

    // Bottom row
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption, const QString &hint) {
        auto *pushButton = named(new QPushButton(caption, this), name);
        pushButton->setToolTip(hint);
        pushButton->setAutoDefault(false);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    scanbtn = button("scanbtn", QStringLiteral("&Laufwerk scannen..."),
                     QStringLiteral("Wählen Sie ein Laufwerk zum scannen"));
    RxSpeedButton5 = button("RxSpeedButton5", QStringLiteral("Übersicht"), QString());
    buttons->addStretch(1);
    RxSpeedButton1 =
        button("RxSpeedButton1", QStringLiteral("&Schließen"), QStringLiteral("Fenster schließen"));
    RxSpeedButton2 =
        button("RxSpeedButton2", QStringLiteral("&Hilfe"), QStringLiteral("Onlinehilfe konsultieren"));
    layout->addLayout(buttons);

    // Esc reaches it through keyPressEvent; it takes no room.
    Button1 = named(new QPushButton(this), "Button1");
    // Zero size and no focus keep it out of sight and out of the tab order; Esc clicks it, which
    // closes the form.
    Button1->setFixedSize(0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setAutoDefault(false);

    // Carriers and Hist boxes: part of the form, never shown.
    groesse2 = dbEdit(this, "groesse2", "Gesamte_Groesse");
    freespace2 = dbEdit(this, "freespace2", "Freier_Speicher");
    LW = dbEdit(this, "LW", "Laufwerk");
    HistDatentraegerNr = named(new QLineEdit(this), "HistDatentraegerNr");
    HistAnzahl1 = named(new QLineEdit(this), "HistAnzahl1");
    HistAnzahl2 = named(new QLineEdit(this), "HistAnzahl2");
    HistDatentraeger = named(new QLineEdit(this), "HistDatentraeger");
    HistStatus = named(new QLineEdit(this), "HistStatus");
    HistKategorie = named(new QLineEdit(this), "HistKategorie");
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{groesse2, freespace2, LW, HistDatentraegerNr, HistAnzahl1,
                                          HistAnzahl2, HistDatentraeger, HistStatus, HistKategorie}) {
        hidden->hide();
        hidden->setFocusPolicy(Qt::NoFocus);
    }

    connect(Infos, &QPushButton::clicked, this, &TProgrammdateneingeben::InfosClick);
    connect(groesse2, &QLineEdit::textChanged, this, &TProgrammdateneingeben::groesse2Change);
    connect(freespace2, &QLineEdit::textChanged, this, &TProgrammdateneingeben::freespace2Change);
    connect(DriveComboBox1, &kv::TDriveComboBox::changed, this,
            &TProgrammdateneingeben::DriveComboBox1Change);
    connect(DriveComboBox1, &kv::TDriveComboBox::entered, this, &TProgrammdateneingeben::DriveComboBox1Enter);
    connect(LW, &QLineEdit::textChanged, this, &TProgrammdateneingeben::LWChange);
    connect(Directory, &QLineEdit::textChanged, this, &TProgrammdateneingeben::DirectoryChange);
    // Each switch to the Graphik page clears the path box through GraphEnter.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Graph)
            GraphEnter();
    });
    connect(CheckBox1, &QCheckBox::clicked, this, &TProgrammdateneingeben::CheckBox1Click);
    // The wiring crosses on purpose: RxSpeedButton3 beside Kategorie opens the categories list,
    // and RxSpeedButton4 beside Status opens the states list.
    connect(RxSpeedButton3, &QPushButton::clicked, this, &TProgrammdateneingeben::RxSpeedButton4Click);
    connect(RxSpeedButton4, &QPushButton::clicked, this, &TProgrammdateneingeben::RxSpeedButton3Click);
    connect(scanbtn, &QPushButton::clicked, this, &TProgrammdateneingeben::scanbtnClick);
    connect(RxSpeedButton5, &QPushButton::clicked, this, &TProgrammdateneingeben::RxSpeedButton5Click);
    connect(RxSpeedButton1, &QPushButton::clicked, this, &TProgrammdateneingeben::RxSpeedButton1Click);
    connect(RxSpeedButton2, &QPushButton::clicked, this, &TProgrammdateneingeben::RxSpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TProgrammdateneingeben::Button1Click);
    // Each change of any Hist box refreshes the locked copy that histValues hands out.
    for (QLineEdit *hist :
         {HistDatentraegerNr, HistAnzahl1, HistAnzahl2, HistDatentraeger, HistStatus, HistKategorie})
        connect(hist, &QLineEdit::textChanged, this, &TProgrammdateneingeben::updateHistCopy);

    PageControl1->setCurrentWidget(Allgemein);
    // The data controls showed the current record before their change handlers were connected.
    groesse2Change();
    // The same catch-up for free space and drive letter; groesse2Change has already set Groesse
    // and the gauge.
    freespace2Change();
    LWChange();
}

// --- helpers ---------------------------------------------------------------------------------------

QString TProgrammdateneingeben::stampText(const EditorTime &time)
{
    // Fields are not zero-padded: a minute of 5 appears as "5", not "05".
    return QStringLiteral("%1.%2.%3 -- %4:%5:%6")
        .arg(time.day)
        .arg(time.month)
        .arg(time.year)
        .arg(time.hour)
        .arg(time.minute)
        .arg(time.second);
}

std::optional<QString> TProgrammdateneingeben::sizeInWords(const QString &text)
{
    // Length, not value, picks the unit. Up to four characters the text is shown as bytes
    // unparsed, even when empty. Five to seven characters divide by 1024, so "123456" gives "120
    // KByte"; longer texts divide by 1048576, so "12345678" gives "11 MByte". Division truncates.
    const qsizetype length = text.size();
    if (length <= 4)
        return text + QStringLiteral(" Byte");
    const std::optional<qint64> bytes = wholeNumber(text);
    if (!bytes)
        return std::nullopt;
    if (length <= 7)
        return QString::number(*bytes / 1024) + QStringLiteral(" KByte");
    return QString::number(*bytes / 1048576) + QStringLiteral(" MByte");
}

std::optional<int> TProgrammdateneingeben::usedPercent(const QString &total, const QString &free)
{
    const std::optional<long double> totalBytes = byteCount(total);
    const std::optional<long double> freeBytes = byteCount(free);
    // A total of zero or an unreadable count gives no percentage, and callers then leave the gauge
    // as it stands.
    if (!totalBytes || !freeBytes || *totalBytes == 0)
        return std::nullopt;
    // Used share truncated toward zero: total 1000 and free 250 give trunc(750 * 100 / 1000) = 75.
    // A free count above the total gives a negative share.
    const long double share = std::trunc((*totalBytes - *freeBytes) * 100 / *totalBytes);
    // The range check keeps the cast to int within range for any finite input.
    if (share < -1e9L || share > 1e9L)
        return std::nullopt;
    return static_cast<int>(share);
}

kv::HistValues TProgrammdateneingeben::histValues() const
{
    // The lock pairs with updateHistCopy, so a reader never sees a copy that is half written.
    const std::lock_guard lock(m_histMutex);
    return m_hist;
}

void TProgrammdateneingeben::updateHistCopy()
{
    const std::lock_guard lock(m_histMutex);
    // The braces fill kv::HistValues by position, in the order number, kind, first count, second
    // count, status, category, which differs from the order of the boxes on the page.
    m_hist = {HistDatentraegerNr->text(), HistDatentraeger->text(), HistAnzahl1->text(),
              HistAnzahl2->text(),        HistStatus->text(),       HistKategorie->text()};
}

void TProgrammdateneingeben::clearHist()
{
    for (QLineEdit *hist :
         {HistDatentraegerNr, HistAnzahl1, HistAnzahl2, HistDatentraeger, HistStatus, HistKategorie})
        hist->clear();
}

void TProgrammdateneingeben::reloadList(kv::ListFile::Kind kind)
{
    // Throws kv::Error when the file cannot be read; otherwise the file's entries replace the
    // box's items, so a file that reads as empty leaves the box with none.
    const QStringList entries = kv::ListFile::readEntries(kv::ListFile::fileName(kind));
    (kind == kv::ListFile::Categories ? Kategorie : Status)->setItems(entries);
}

void TProgrammdateneingeben::loadListAtCreation(kv::ListFile::Kind kind)
{
    // Used only when the window is created: a missing or unreadable list file is not reported.
    try {
        reloadList(kind);
    } catch (const kv::Error &) {
        // The box keeps its built-in items.
    }
}

void TProgrammdateneingeben::emptyNameRule()
{
    // A record in edit with no name is cancelled rather than posted; each place that hands focus
    // or control elsewhere calls this first.
    if (NameEdit->text().isEmpty() && m_catalogue.isEditing())
        m_catalogue.cancel();
}

void TProgrammdateneingeben::putValue(kv::TDBEdit *box, const QString &fieldName, const QString &value)
{
    // In edit state the value goes into the table field; otherwise only the box text is set, which
    // still fires its textChanged handler.
    if (m_catalogue.isEditing()) {
        kv::Field &field = m_catalogue.fieldByName(fieldName);
        // Equal values are not written again, so the field does not record a change that is not
        // one.
        if (field.asString() != value)
            field.setAsString(value);
    } else {
        box->setText(value);
    }
}

// --- events ----------------------------------------------------------------------------------------

void TProgrammdateneingeben::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
    clearHist();
}

void TProgrammdateneingeben::FormShow()
{
    // Each program-initiated show starts with empty Hist boxes, so an insert finds no values left
    // from an earlier session.
    clearHist();
}

void TProgrammdateneingeben::FormHide()
{
    emptyNameRule();
}

void TProgrammdateneingeben::FormDeactivate()
{
    emptyNameRule();
}

bool TProgrammdateneingeben::event(QEvent *event)
{
    // Only shows the program triggers clear Hist. A deactivation runs its empty-name check through
    // kv::runUserAction.
    if (event->type() == QEvent::Show && !event->spontaneous())
        FormShow();
    else if (event->type() == QEvent::WindowDeactivate)
        kv::runUserAction([this] { FormDeactivate(); });
    return QWidget::event(event);
}

void TProgrammdateneingeben::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; the window is then hidden and minimised like after
    // "Schließen", and a failure there is swallowed.
    emptyNameRule();
    event->accept();
    try {
        hideMinimised();
    } catch (const std::exception &) {
        // Hiding never stops the close.
    }
}

void TProgrammdateneingeben::hideMinimised()
{
    // Off the screen before it is minimised: a window manager minimises a tool window that is still shown
    // together with the window it belongs to, and the main window would go with it.
    hide();
    // Minimised after hiding, so a later ShowRecordEditor must reset the state to WindowNoState
    // before showing it again.
    setWindowState(Qt::WindowMinimized);
}

void TProgrammdateneingeben::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hides that the window system starts itself are skipped; only hides the program asks for run
    // FormHide.
    if (!event->spontaneous())
        kv::runUserAction([this] { FormHide(); });
}

void TProgrammdateneingeben::keyPressEvent(QKeyEvent *event)
{
    // The invisible cancel button answers Esc when no control took it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only a plain Esc counts; Esc with a modifier goes on to QWidget.
        Button1->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgrammdateneingeben::MyDBNavigator971BeforeProcessClick(QObject *, kv::TMyNavigateBtn97 Button)
{
    switch (Button) {
    case kv::nav97::nbInsert97:
        emptyNameRule();
        PageControl1->setCurrentWidget(Allgemein);
        // Before a new record is added, the Hist boxes take the current record's number, counts,
        // kind, status and category. This is the copy that histValues later hands out.
        HistDatentraegerNr->setText(MediumNrEdit->text());
        HistAnzahl1->setText(Anzahl1->text());
        HistAnzahl2->setText(Anzahl2->text());
        HistDatentraeger->setText(Medium->currentText());
        HistStatus->setText(Status->currentText());
        HistKategorie->setText(Kategorie->currentText());
        NameEdit->setFocus();
        break;
    case kv::nav97::nbCancel97:
    // Cancel and bookmark skip emptyNameRule; any other button first cancels an unnamed record in
    // edit.
    case kv::nav97::nbBookmark97:
        break;
    default:
        emptyNameRule();
        break;
    }
}

void TProgrammdateneingeben::stampNewRecord(QObject *, kv::TMyNavigateBtn97 Button)
{
    // Only after an insert that left the table in Insert state: an insert refused by the navigator
    // stamps nothing.
    if (Button != kv::nav97::nbInsert97 || m_catalogue.state() != kv::DataSetState::Insert)
        return;
    // Writes the window's opening time, not the time of the insert.
    m_catalogue.fieldByName(QStringLiteral("Datum_Uhrzeit")).setAsString(stampText(EditorOpenTime));
}

void TProgrammdateneingeben::InfosClick()
{
    // A null letter means no drive is selected and is treated like an empty drive.
    const QChar letter = DriveComboBox1->drive();
    if (letter.isNull() || !kv::drives::mediumPresent(letter)) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Es befindet sich kein Datenträger in diesem Laufwerk!"));
        return;
    }
    // A medium taken out after the test leaves the boxes whose reading failed as they were.
    const kv::DriveTable drives = kv::DriveTable::load();
    if (const std::optional<kv::VolumeInformation> volume = drives.volumeInformation(letter)) {
        putValue(VolID, QStringLiteral("Serien_Nr"), volume->serialText());
        // The label is cut at its first NUL; an empty label is stored as "NO NAME".
        QString label = volume->label.section(QChar(0), 0, 0);
        putValue(VolLabel, QStringLiteral("Label"), label.isEmpty() ? QStringLiteral("NO NAME") : label);
    }
    if (const std::optional<kv::DiskSpace> space = drives.diskSpace(letter)) {
        // Byte counts are stored as decimal text; the carriers' change handlers then refresh the
        // size texts and the gauge.
        putValue(groesse2, QStringLiteral("Gesamte_Groesse"), QString::number(space->totalBytes));
        putValue(freespace2, QStringLiteral("Freier_Speicher"), QString::number(space->freeBytes));
    }
}

void TProgrammdateneingeben::setGaugeFromCarriers()
{
    // When no percentage can be worked out, the gauge keeps whatever value it had before.
    if (const std::optional<int> percent = usedPercent(groesse2->text(), freespace2->text()))
        Gauge1->setProgress(*percent);
}

void TProgrammdateneingeben::groesse2Change()
{
    // The gauge is reset before parsing, so an unreadable total leaves it at 0 and leaves Groesse
    // showing its old text.
    Gauge1->setProgress(0);
    if (const std::optional<QString> words = sizeInWords(groesse2->text()))
        Groesse->setText(*words);
    else
        return;
    setGaugeFromCarriers();
}

void TProgrammdateneingeben::freespace2Change()
{
    // Unlike the total, an unreadable free count returns before the gauge is touched, so the gauge
    // keeps its old value.
    const std::optional<QString> words = sizeInWords(freespace2->text());
    if (!words)
        return;
    Freespace->setText(*words);
    Gauge1->setProgress(0);
    setGaugeFromCarriers();
}

void TProgrammdateneingeben::DriveComboBox1Change()
{
    const QChar letter = DriveComboBox1->drive();
    if (letter.isNull())
        return;
    const QString current = LW->text();
    // The comparison ignores case: LW "c" and a selected 'C' match, so writing the letter back
    // does not set off LWChange and a fresh drive change in turn.
    if (current.size() == 1 && current.at(0).toLower() == letter.toLower())
        return;
    // The single letter is stored, in edit state as the Laufwerk field.
    kv::runUserAction([&] { putValue(LW, QStringLiteral("Laufwerk"), QString(letter)); });
}

void TProgrammdateneingeben::DriveComboBox1Enter()
{
    DriveComboBox1Change();
}

void TProgrammdateneingeben::LWChange()
{
    const QString text = LW->text();
    // Only the first character is used, so "C:\" selects drive C.
    if (!text.isEmpty())
        DriveComboBox1->setDrive(text.at(0));
}

void TProgrammdateneingeben::GraphEnter()
{
    // Clearing a non-empty path fires DirectoryChange, which calls edit and then returns on the
    // empty path.
    Directory->clear();
}

void TProgrammdateneingeben::DirectoryChange()
{
    try {
        // Tries to put the record in edit before the image field is loaded.
        m_catalogue.edit();
    } catch (const kv::Error &) {
        // Loading below fails on its own when the record cannot change.
    }
    QString path = Directory->text();
    // One quote at each end is removed: "\"C:\\bild.bmp\"" becomes C:\bild.bmp.
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    // Only an existing regular file is loaded; partial paths typed on the way to a full one load
    // nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        DBImage1->loadFromFile(path);
    } catch (const kv::Error &) {
        // A file that cannot be loaded loads nothing.
    }
}

void TProgrammdateneingeben::CheckBox1Click()
{
    DBImage1->setStretch(CheckBox1->isChecked());
}

void TProgrammdateneingeben::openListEditor(kv::ListFile::Kind kind)
{
    const bool categories = kind == kv::ListFile::Categories;
    // The button is refused, with a message, unless the list file exists as a regular file, so the
    // list editor always opens on an existing file.
    if (!QFileInfo(kv::ListFile::fileName(kind)).isFile()) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              categories
                                  ? QStringLiteral("Die erforderliche Kategorie-Datei ist nicht vorhanden!")
                                  : QStringLiteral("Die erforderliche Status-Datei ist nicht vorhanden!"));
        return;
    }
    // The editor takes the focus from this window; an unnamed new record does not survive that.
    emptyNameRule();
    if (categories) {
        // The global editor pointer refers to the dialog while exec runs modally; unique_ptr
        // deletes the dialog once exec returns.
        std::unique_ptr<TListEditor> editor(new TListEditor(this));
        ListEditor = editor.get();
        editor->exec();
    } else {
        std::unique_ptr<TListEditor2> editor(new TListEditor2(this));
        ListEditor2 = editor.get();
        editor->exec();
    }
}

void TProgrammdateneingeben::RxSpeedButton4Click()
{
    openListEditor(kv::ListFile::Categories);
}

void TProgrammdateneingeben::RxSpeedButton3Click()
{
    openListEditor(kv::ListFile::States);
}

void TProgrammdateneingeben::scanbtnClick()
{
    emptyNameRule();
    // The command is optional; when none was passed in the links, the button does nothing after
    // the empty-name check.
    if (scanCommand)
        scanCommand();
}

void TProgrammdateneingeben::RxSpeedButton5Click()
{
    emptyNameRule();
    if (overviewCommand)
        overviewCommand();
}

void TProgrammdateneingeben::RxSpeedButton1Click()
{
    emptyNameRule();
    // The window is only hidden and minimised, not destroyed; it stays in Programmdateneingeben
    // for the next ShowRecordEditor.
    hideMinimised();
}

void TProgrammdateneingeben::RxSpeedButton2Click()
{
    OpenHelpPage(QStringLiteral("hilfe/b_eingabe.html"));
}

void TProgrammdateneingeben::Button1Click()
{
    // Goes through closeEvent, so Esc does the same as the close box.
    close();
}

// --- showing ---------------------------------------------------------------------------------------

void ShowRecordEditor(const RecordEditorLinks &links)
{
    // A living editor is restored from minimised, shown and brought to the front; the links given
    // in this call are ignored.
    if (Programmdateneingeben != nullptr) {
        Programmdateneingeben->setWindowState(Qt::WindowNoState);
        Programmdateneingeben->show();
        Programmdateneingeben->raise();
        Programmdateneingeben->activateWindow();
        return;
    }
    // Without a catalogue or a data source nothing is created, and the global stays null.
    if (links.catalogue == nullptr || links.source == nullptr)
        return;
    auto *editor = new TProgrammdateneingeben(links.owner, *links.catalogue, *links.source);
    editor->scanCommand = links.scanCommand;
    editor->overviewCommand = links.overviewCommand;
    Programmdateneingeben = editor;
    // The global is set before the stamp, and the DateTime box shows the opening time even before
    // any record is inserted.
    const QDateTime now = QDateTime::currentDateTime();
    EditorOpenTime = {quint16(now.date().year()), quint16(now.date().month()),  quint16(now.date().day()),
                      quint16(now.time().hour()), quint16(now.time().minute()), quint16(now.time().second()),
                      quint16(now.time().msec())};
    editor->DateTime->setText(TProgrammdateneingeben::stampText(EditorOpenTime));
    // Both list files are loaded after construction; if one is missing, its box keeps the built-in
    // items set in createControls.
    editor->loadListAtCreation(kv::ListFile::Categories);
    editor->loadListAtCreation(kv::ListFile::States);
    // Sizes the window to its fixed layout before centring, so centring uses the final size.
    editor->adjustSize();
    kv::centreOnScreen(editor);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

void FreeRecordEditor()
{
    // The destructor resets the global, so a later ShowRecordEditor builds a new window; with no
    // editor this deletes null and does nothing.
    delete Programmdateneingeben;
}
