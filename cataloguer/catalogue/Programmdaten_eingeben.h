#pragma once

#include "cataloguer/catalogue/ListFile.h"
#include "cataloguer/catalogue/RecordEditorHist.h"
#include "components/MyNavTypes97.h"

#include <QWidget>

#include <functional>
#include <mutex>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class TDBComboBox;
class TDBEdit;
class TDBImage;
class TDBMemo;
class TDriveComboBox;
class TFilenameEdit;
class TGauge;
class TMyDBNavigator97;
class DataSource;
class Table;
} // namespace kv

// The date and time the record editor was created in this run, in seven parts; all zero before.
struct EditorTime {
    quint16 year = 0;
    quint16 month = 0;
    quint16 day = 0;
    quint16 hour = 0;
    quint16 minute = 0;
    quint16 second = 0;
    quint16 millisecond = 0;
};
extern EditorTime EditorOpenTime;

// The record editor: the open catalogue's current record, one at a time, through the catalogue's data
// source (the main window's KV32 and KV32DS). Modeless; closing hides it (minimised), ShowRecordEditor
// shows it again.
class TProgrammdateneingeben : public QWidget {
    Q_OBJECT
public:
    TProgrammdateneingeben(QWidget *owner, kv::Table &catalogue, kv::DataSource &source);
    ~TProgrammdateneingeben() override;

    // "5.3.1999 -- 14:7:9": the stamp every Insert of the run gives "Datum_Uhrzeit".
    static QString stampText(const EditorTime &time);
    // A stored byte count in words: up to 4 characters "<text> Byte", up to 7 "<n div 1024> KByte",
    // longer "<n div 1048576> MByte". Nothing when a text of 5 or more characters is not a number.
    static std::optional<QString> sizeInWords(const QString &text);
    // The used share in whole per cent, or nothing when either text is not a number or total is 0.
    static std::optional<int> usedPercent(const QString &total, const QString &free);

    // The Hist values as the catalogue reads them (a copy, safe from any thread).
    kv::HistValues histValues() const;
    // Replaces the items of Kategorie or Status by the list file's entries; kv::Error when it cannot be
    // read (the box then keeps its items).
    void reloadList(kv::ListFile::Kind kind);
    // The empty-Name rule: with an empty Name box the catalogue's pending insert or edit is cancelled.
    void emptyNameRule();

    // The commands of the main window that the buttons "&Laufwerk scannen..." and "Übersicht" start (the
    // overview in table mode, keeping the pending record); nothing happens while they are not set.
    std::function<void()> scanCommand;
    std::function<void()> overviewCommand;

    kv::TMyDBNavigator97 *MyDBNavigator971 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *Allgemein = nullptr;
    QWidget *Datentraeger = nullptr;
    QWidget *KategorieStatus = nullptr;
    QWidget *MemoPage = nullptr;
    QWidget *Graph = nullptr;

    kv::TDBEdit *NameEdit = nullptr;
    kv::TDBEdit *MediumNrEdit = nullptr;
    kv::TDBEdit *Anzahl1 = nullptr;
    kv::TDBEdit *Anzahl2 = nullptr;
    kv::TDBComboBox *Medium = nullptr;

    kv::TDriveComboBox *DriveComboBox1 = nullptr;
    kv::TDBEdit *VolLabel = nullptr;
    kv::TDBEdit *VolID = nullptr;
    QLineEdit *Groesse = nullptr;
    QLineEdit *Freespace = nullptr;
    kv::TGauge *Gauge1 = nullptr;
    QPushButton *Infos = nullptr;

    kv::TDBComboBox *Status = nullptr;
    QPushButton *RxSpeedButton4 = nullptr; // beside Status
    kv::TDBEdit *DateTime = nullptr;
    kv::TDBComboBox *Kategorie = nullptr;
    QPushButton *RxSpeedButton3 = nullptr; // beside Kategorie

    kv::TDBMemo *MemoEdit = nullptr;

    kv::TFilenameEdit *Directory = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    kv::TDBImage *DBImage1 = nullptr;

    QPushButton *scanbtn = nullptr;
    QPushButton *RxSpeedButton5 = nullptr;
    QPushButton *RxSpeedButton1 = nullptr;
    QPushButton *RxSpeedButton2 = nullptr;
    QPushButton *Button1 = nullptr;

    // Carriers of the stored texts, never shown.
    kv::TDBEdit *groesse2 = nullptr;
    kv::TDBEdit *freespace2 = nullptr;
    kv::TDBEdit *LW = nullptr;
    // The Hist values: the record shown when Insert was last pressed.
    QLineEdit *HistDatentraegerNr = nullptr;
    QLineEdit *HistAnzahl1 = nullptr;
    QLineEdit *HistAnzahl2 = nullptr;
    QLineEdit *HistDatentraeger = nullptr;
    QLineEdit *HistStatus = nullptr;
    QLineEdit *HistKategorie = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormDeactivate();
    void MyDBNavigator971BeforeProcessClick(QObject *Sender, kv::TMyNavigateBtn97 Button);
    void InfosClick();
    void groesse2Change();
    void freespace2Change();
    void DriveComboBox1Change();
    void DriveComboBox1Enter();
    void LWChange();
    void DirectoryChange();
    void GraphEnter();
    void CheckBox1Click();
    void RxSpeedButton4Click(); // category list
    void RxSpeedButton3Click(); // status list
    void scanbtnClick();
    void RxSpeedButton5Click();
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void Button1Click();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls(kv::DataSource &source);
    // How every way of closing leaves the editor: hidden, then set to the minimised state.
    void hideMinimised();
    void stampNewRecord(QObject *Sender, kv::TMyNavigateBtn97 Button);
    // Puts a value into a field of the record being inserted or edited; while the record is only
    // browsed it is shown in the field's box until another record is shown.
    void putValue(kv::TDBEdit *box, const QString &fieldName, const QString &value);
    void setGaugeFromCarriers();
    void clearHist();
    void updateHistCopy();
    void loadListAtCreation(kv::ListFile::Kind kind);
    void openListEditor(kv::ListFile::Kind kind);

    friend void ShowRecordEditor(const struct RecordEditorLinks &links);

    kv::Table &m_catalogue;
    mutable std::mutex m_histMutex;
    kv::HistValues m_hist;
};

// The record editor once the first ShowRecordEditor has made it.
extern TProgrammdateneingeben *Programmdateneingeben;

// What the record editor is made with on its first showing: its owner, the catalogue and its data
// source, and the main window's commands its buttons start.
struct RecordEditorLinks {
    QWidget *owner = nullptr;
    kv::Table *catalogue = nullptr;
    kv::DataSource *source = nullptr;
    std::function<void()> scanCommand;
    std::function<void()> overviewCommand;
};

// The one way to show the record editor (the main window's ShowRecordEditor passes its links): the first
// call creates it (owned by the main window, on the open catalogue), every call restores its normal state,
// shows it and brings it to the front.
void ShowRecordEditor(const RecordEditorLinks &links);
// Frees the record editor before the data it shows goes away (the main window's destruction).
void FreeRecordEditor();
