/*
 * Creates the main window's menu bar, pop-up menus, tray icon, tool bar and status bar, and wires
 * each item to a handler of the window through menuItem or the tool bar loop. Tool bar buttons
 * come from the Buttons table: SetPixelsPerInch scales their designed left positions by mulDiv,
 * and placeToolButtons then overrides the positions that depend on whether a catalogue is open.
 * AktiviereControls and DeaktiviereControls show or hide the catalogue commands and record the
 * state in m_catalogueControls, which SetPixelsPerInch reads to keep the current layout. The
 * create functions must have run before SetPixelsPerInch, the state switches, resizeEvent or
 * placeDecoration, because those dereference the fields they fill.
 */
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/core/Artwork.h"
#include "controls/AnimatedImage.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/SpeedBar.h"
#include "controls/SpeedItem.h"
#include "controls/TDBStatusLabel.h"

#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

// Builds the command surface: menus, pop-up menus, tray, tool bar and status bar, and switches it
// between the states with and without an open catalogue.

namespace {

using Handler = void (TKelvarimondex32Main::*)();

// The tool bar's sections and buttons as designed at 96 pixels per inch.
const QStringList Sections = {QStringLiteral("Datei"),  QStringLiteral("Bearbeiten"),
                              QStringLiteral("Suchen"), QStringLiteral("Drucken"),
                              QStringLiteral("Extras"), QStringLiteral("Hilfe"),
                              QStringLiteral("Beenden")};
// The divisor of mulDiv: at 120 pixels per inch a designed left of 117 becomes (117 * 120 + 48) /
// 96 = 14088 / 96, which is 146 after integer division.
constexpr int DesignPixelsPerInch = 96;

// One tool bar button: name becomes its object name and is matched by designLeft, section indexes
// Sections, and left is the position at 96 pixels per inch.
struct ButtonDesign {
    const char *name;
    const char *caption;
    const char *hint;
    int section;
    int left;
};
// Entry i must match entry i of the fields and clicks arrays in createToolBar, since the loop
// there pairs them by index. The lefts step by 57, the item width given to the speed bar.
const ButtonDesign Buttons[] = {
    {"OeffnenBtn", "Öffnen", "Öffnen", 0, 3},
    {"SpeichernBtn", "Speichern", "Speichern", 0, 60},
    {"ScanBtn", "Scannen", "Laufwerk scannen", 1, 117},
    {"EingabeBtn", "Eingabe", "Eingabe", 1, 174},
    {"UebersichtBtn", "Übersicht", "Übersicht", 1, 231},
    {"SuchenBtn", "Suchen", "Suchen", 2, 288},
    {"DruckenBtn", "Drucken", "Drucken", 3, 345},
    {"EinstellungenBtn", "Einstell.", "Programmeinstellungen", 4, 402},
    {"HilfeBtn", "Hilfe", "Hilfe", 5, 459},
    {"BeendenBtn", "Beenden", "Beenden", 6, 516},
};

// Rounded a * b / c, as the old platform scaled positions.
int mulDiv(int a, int b, int c)
{
    // Adding c / 2 before the integer division rounds to the nearest value for non-negative input,
    // halves going up: mulDiv(60, 120, 96) is 7248 / 96, giving 75 where plain division also gives
    // 75, while mulDiv(5, 10, 4) gives 52 / 4 = 13 instead of 12.
    return (a * b + c / 2) / c;
}

// Linear search by object name. A button whose name is not in Buttons gets 0, so scaling moves it
// to the left edge.
int designLeft(const kv::SpeedItem *button)
{
    for (const ButtonDesign &design : Buttons)
        if (button->objectName() == QLatin1String(design.name))
            return design.left;
    return 0;
}

// The name goes on both the menu and its menu action, so a lookup by object name finds either.
QMenu *subMenu(QWidget *parent, const char *name, const QString &caption)
{
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// Separators get names so that the ones kept in fields can be hidden later by DeaktiviereControls.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// An item of one of the window's menus: its name, caption, shortcut, help context and hint (0 and empty
// values leave them out), running handler.
QAction *TKelvarimondex32Main::menuItem(QMenu *menu, const char *name, const QString &caption,
                                        const QKeySequence &key, int help, const QString &hint,
                                        void (TKelvarimondex32Main::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    // The help context is kept as a dynamic property named "helpContext"; 0 leaves the property
    // unset.
    if (help != 0)
        action->setProperty("helpContext", help);
    if (!hint.isEmpty())
        action->setStatusTip(hint);
    // The window is the connection's context, so the connection ends when the window is destroyed.
    if (handler != nullptr)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

void TKelvarimondex32Main::createMainMenu()
{
    // Passing the bar to setMenuBar makes the main window its owner and places it above the
    // central widget.
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    using T = TKelvarimondex32Main;

    // Menus appear on the bar in the order of the addMenu calls.
    DateiMenu = subMenu(this, "DateiMenu", QStringLiteral("&Datei"));
    MainMenu->addMenu(DateiMenu);
    NeuItem = menuItem(DateiMenu, "NeuItem", QStringLiteral("&Neu..."), Qt::CTRL | Qt::Key_N, 10,
                       QStringLiteral("Datei neu anlegen"), &T::NeuItemClick);
    OpenItem = menuItem(DateiMenu, "OpenItem", QStringLiteral("Ö&ffnen..."), Qt::Key_F2, 11,
                        QStringLiteral("Datei öffnen"), &T::OpenItemClick);
    // Kept in a field because it is hidden with the catalogue commands while no catalogue is open.
    Line2 = separator(DateiMenu, "Line2");
    SaveItem = menuItem(DateiMenu, "SaveItem", QStringLiteral("&Speichern"), Qt::Key_F3, 13,
                        QStringLiteral("Aktuelle Datei speichern"), &T::SaveItemClick);
    SaveAsItem = menuItem(DateiMenu, "SaveAsItem", QStringLiteral("Speichern &unter..."), Qt::Key_F12, 14,
                          QStringLiteral("Datei unter anderem Namen speichern"), &T::SaveAsItemClick);
    SchliessenItem = menuItem(DateiMenu, "SchliessenItem", QStringLiteral("S&chließen"), Qt::Key_F4, 15,
                              QStringLiteral("Datei schließen"), &T::SchliessenItemClick);
    LoeschenItem = menuItem(DateiMenu, "LoeschenItem", QStringLiteral("&Löschen"), Qt::CTRL | Qt::Key_L, 16,
                            QStringLiteral("Datei löschen"), &T::Loesch);
    // Import and export are submenus whose menu actions are hidden or shown as a whole by the
    // state switches.
    Import1 = subMenu(DateiMenu, "Import1", QStringLiteral("Import"));
    DateiMenu->addMenu(Import1);
    ImportItem = menuItem(Import1, "ImportItem", QStringLiteral("Kelvarimondex-Dateien (*.KV)"),
                          Qt::CTRL | Qt::Key_O, 18, QStringLiteral("Dateien importieren"), &T::Import);
    // An empty hint leaves the item without a status tip.
    ImportDB = menuItem(Import1, "ImportDB", QStringLiteral("Kelvarimondex32-Dateien (*.DB)"),
                        Qt::CTRL | Qt::Key_B, 27, {}, &T::ImportDBClick);
    Export1 = subMenu(DateiMenu, "Export1", QStringLiteral("Export"));
    DateiMenu->addMenu(Export1);
    ASCIIItem = menuItem(Export1, "ASCIIItem", QStringLiteral("&ASCII-Dateien (*.TXT)"), Qt::CTRL | Qt::Key_A,
                         42, QStringLiteral("Daten in ASCII Dateiformat exportieren"), &T::ASCIIItemClick);
    dBaseItem =
        menuItem(Export1, "dBaseItem", QStringLiteral("d&Base IV-Dateien (*.DBF)"), Qt::CTRL | Qt::Key_E, 43,
                 QStringLiteral("Daten in dBase IV Dateiformat exportieren"), &T::dBaseItemClick);
    ExpKVItem = menuItem(Export1, "ExpKVItem", QStringLiteral("Kelvarimondex-Dateien (*.KV)"),
                         Qt::CTRL | Qt::Key_I, 26, {}, &T::ExpKVItemClick);
    ExpHTMLItem = menuItem(Export1, "ExpHTMLItem", QStringLiteral("HTML-Dateien (*.HTML)"),
                           Qt::CTRL | Qt::Key_H, 12, {}, &T::ExpHTMLItemClick);
    N1 = separator(DateiMenu, "N1");
    ExitItem = menuItem(DateiMenu, "ExitItem", QStringLiteral("&Beenden..."), Qt::ALT | Qt::Key_F4, 17,
                        QStringLiteral("Kelvarimondex verlassen"), &T::ExitItemClick);

    BearbeitenMenu = subMenu(this, "BearbeitenMenu", QStringLiteral("&Bearbeiten"));
    MainMenu->addMenu(BearbeitenMenu);
    Undo1 = menuItem(BearbeitenMenu, "Undo1", QStringLiteral("Undo..."), Qt::CTRL | Qt::Key_U, 21, {},
                     &T::Undo1Click);
    UndoFAST = menuItem(BearbeitenMenu, "UndoFAST", QStringLiteral("Undo FAST!"), Qt::Key_F11, 21, {},
                        &T::UndoFASTClick);
    // Enabled once the undo table holds records.
    Undo1->setEnabled(false);
    UndoFAST->setEnabled(false);
    N3 = separator(BearbeitenMenu, "N3");
    EingabeItem = menuItem(BearbeitenMenu, "EingabeItem", QStringLiteral("&Eingabe..."), Qt::Key_F5, 20,
                           QStringLiteral("Neues Programm eingeben"), &T::EingabeItemClick);
    UebersichtItem = menuItem(
        BearbeitenMenu, "UebersichtItem", QStringLiteral("&Treeview"), Qt::CTRL | Qt::Key_T, 25,
        QStringLiteral("Zeigt eine Übersicht anhand bestehender Kategorien auf"), &T::UebersichtItemClick);
    // Runs the tool bar's overview handler, while "Treeview" above runs the menu's own overview
    // handler.
    DBbersicht2 = menuItem(BearbeitenMenu, "DBbersicht2", QStringLiteral("&DB-Übersicht"), Qt::Key_F8, 23, {},
                           &T::UebersichtBtnClick);

    Datentraeger = subMenu(this, "Datentraeger", QStringLiteral("Datenträger"));
    MainMenu->addMenu(Datentraeger);
    Scannen1 =
        menuItem(Datentraeger, "Scannen1", QStringLiteral("Scannen"), Qt::Key_F7, 22, {}, &T::ScanBtnClick);
    Entfernen1 = menuItem(Datentraeger, "Entfernen1", QStringLiteral("Entfernen"), Qt::CTRL | Qt::Key_X, 24,
                          {}, &T::Entfernen1Click);

    SuchenMenu = subMenu(this, "SuchenMenu", QStringLiteral("&Suchen"));
    MainMenu->addMenu(SuchenMenu);
    // The menu's own action gets the same shortcut and help context as its first item.
    SuchenMenu->menuAction()->setShortcut(Qt::Key_F6);
    SuchenMenu->menuAction()->setProperty("helpContext", 30);
    SuchenItem =
        menuItem(SuchenMenu, "SuchenItem", QStringLiteral("&Suchen (große Suche)..."), Qt::Key_F6, 30,
                 QStringLiteral("Umfangreiche Suche nach bis zu 10 Kriterien"), &T::SuchenMenuClick);
    FreienSpeichersuchenItem =
        menuItem(SuchenMenu, "FreienSpeichersuchenItem", QStringLiteral("&Freien Speicher suchen..."),
                 Qt::CTRL | Qt::Key_F, 32, QStringLiteral("Freien Speicher auffinden"),
                 &T::FreienSpeichersuchenItemClick);
    BereichsuchenItem = menuItem(
        SuchenMenu, "BereichsuchenItem", QStringLiteral("&Bereich der Datenträger-Nr. durchsuchen..."),
        Qt::CTRL | Qt::Key_B, 33, QStringLiteral("Angegebene Bereiche der Datenträgernummern durchsuchen"),
        &T::BereichsuchenItemClick);
    DateisuchenItem =
        menuItem(SuchenMenu, "DateisuchenItem", QStringLiteral("&Datei suchen..."), Qt::CTRL | Qt::Key_D, 31,
                 QStringLiteral("Dateisuche"), &T::DateisuchenItemClick);

    DruckenMenu = subMenu(this, "DruckenMenu", QStringLiteral("Dr&ucken"));
    MainMenu->addMenu(DruckenMenu);
    QuickReport1 = menuItem(DruckenMenu, "QuickReport1", QStringLiteral("Drucken..."), Qt::CTRL | Qt::Key_P,
                            40, QStringLiteral("QuickReport zum Drucken benutzen"), &T::QuickReport1Click);

    Extras1 = subMenu(this, "Extras1", QStringLiteral("&Extras"));
    MainMenu->addMenu(Extras1);
    Einstellungen1 = menuItem(Extras1, "Einstellungen1", QStringLiteral("&Einstellungen..."), Qt::Key_F7, 53,
                              QStringLiteral("Programmeinstellungen"), &T::Einstellungen1Click);
    ExecuteSQL1 = menuItem(Extras1, "ExecuteSQL1", QStringLiteral("Execute User SQL"), Qt::Key_F9, 54, {},
                           &T::ExecuteSQL1Click);

    HelpMenu = subMenu(this, "HelpMenu", QStringLiteral("&Hilfe"));
    MainMenu->addMenu(HelpMenu);
    HHilfe1 = menuItem(HelpMenu, "HHilfe1", QStringLiteral("&Hilfe"), Qt::Key_F1, 50,
                       QStringLiteral("Kontextsensitive Onlinehilfe zum Programm"), &T::HHilfe1Click);
    N7 = separator(HelpMenu, "N7");
    // An empty key sequence and help context 0 give these items neither a shortcut nor a help
    // property.
    Deinstallation1 = menuItem(HelpMenu, "Deinstallation1", QStringLiteral("Deinstallation"), {}, 0, {},
                               &T::Deinstallation1Click);
    Haftung1 = menuItem(HelpMenu, "Haftung1", QStringLiteral("Haftung"), {}, 0, {}, &T::Haftung1Click);
    Lizenzbestimmungen1 = menuItem(HelpMenu, "Lizenzbestimmungen1", QStringLiteral("Lizenzbestimmungen"), {},
                                   0, {}, &T::Lizenzbestimmungen1Click);
    Problembehebung1 =
        menuItem(HelpMenu, "Problembehebung1", QStringLiteral("FAQ - Frequently Asked Questions"), {}, 0, {},
                 &T::Problembehebung1Click);
    Systemvoraussetzungen1 = menuItem(HelpMenu, "Systemvoraussetzungen1", QStringLiteral("Systembedingungen"),
                                      {}, 0, {}, &T::Systemvoraussetzungen1Click);
    UmgangmitlterenVersionen1 =
        menuItem(HelpMenu, "UmgangmitlterenVersionen1", QStringLiteral("Umgang mit älteren Versionen"), {}, 0,
                 {}, &T::UmgangmitlterenVersionen1Click);
    berdenAutor1 = menuItem(HelpMenu, "berdenAutor1", QStringLiteral("Über den Autor"), {}, 0, {},
                            &T::berdenAutor1Click);
    N5 = separator(HelpMenu, "N5");
    About1 = menuItem(HelpMenu, "About1", QStringLiteral("Inf&o"), {}, 52,
                      QStringLiteral("Info zum Programm"), &T::About1Click);
}

void TKelvarimondex32Main::createPopupMenus()
{
    using T = TKelvarimondex32Main;

    // An empty caption: this menu is never added to the bar and only pops up.
    PopupMenu1 = subMenu(this, "PopupMenu1", {});
    // The pop-up items run the same handlers as the main menu items, mostly with help context 0
    // and without hints.
    Eingabe1 = menuItem(PopupMenu1, "Eingabe1", QStringLiteral("&Eingabe..."), Qt::Key_F5, 0, {},
                        &T::EingabeItemClick);
    bersicht1 = menuItem(PopupMenu1, "bersicht1", QStringLiteral("Treeview"), Qt::Key_F8, 0, {},
                         &T::UebersichtItemClick);
    DBbersicht1 = menuItem(PopupMenu1, "DBbersicht1", QStringLiteral("DB-Übersicht"), {}, 0, {},
                           &T::UebersichtBtnClick);
    N8 = separator(PopupMenu1, "N8");
    Suchen1 = menuItem(PopupMenu1, "Suchen1", QStringLiteral("&Suchen (große Suche)..."), Qt::Key_F6, 0, {},
                       &T::SuchenMenuClick);
    FreienSpeichersuchen2 =
        menuItem(PopupMenu1, "FreienSpeichersuchen2", QStringLiteral("Freien Speicher suchen..."),
                 Qt::CTRL | Qt::Key_F, 0, QStringLiteral("Freien Speicher auffinden"),
                 &T::FreienSpeichersuchenItemClick);
    BereichderDatentrgerNrdurchsuchen1 = menuItem(
        PopupMenu1, "BereichderDatentrgerNrdurchsuchen1",
        QStringLiteral("&Bereich der Datenträger-Nr. durchsuchen..."), Qt::CTRL | Qt::Key_B, 0,
        QStringLiteral("Angegebene Bereiche der Datenträgernummern durchsuchen"), &T::BereichsuchenItemClick);
    Dateisuchen1 = menuItem(PopupMenu1, "Dateisuchen1", QStringLiteral("Datei suchen..."),
                            Qt::CTRL | Qt::Key_D, 0, {}, &T::Dateisuchen1Click);
    N9 = separator(PopupMenu1, "N9");
    Drucken1 = menuItem(PopupMenu1, "Drucken1", QStringLiteral("Dr&ucken..."), Qt::ALT | Qt::Key_P, 0, {},
                        &T::QuickReport1Click);
    N10 = separator(PopupMenu1, "N10");
    Import2 = subMenu(PopupMenu1, "Import2", QStringLiteral("Import"));
    PopupMenu1->addMenu(Import2);
    // Imports .KV files with Ctrl+M here, whereas the main menu's item for the same handler uses
    // Ctrl+O.
    KelvarimondexDateienKV1 =
        menuItem(Import2, "KelvarimondexDateienKV1", QStringLiteral("Kelvarimondex-Dateien (*.KV) ..."),
                 Qt::CTRL | Qt::Key_M, 18, QStringLiteral("Dateien importieren"), &T::Import);
    Kelvarimondex32DateienDB1 =
        menuItem(Import2, "Kelvarimondex32DateienDB1", QStringLiteral("Kelvarimondex32-Dateien (*.DB) ..."),
                 {}, 0, {}, &T::ImportDBClick);
    Export2 = subMenu(PopupMenu1, "Export2", QStringLiteral("Export"));
    PopupMenu1->addMenu(Export2);
    KelvarimondexDateienKV2 =
        menuItem(Export2, "KelvarimondexDateienKV2", QStringLiteral("Kelvarimondex-Dateien (*.KV) ..."), {},
                 0, {}, &T::ExpKVItemClick);
    ASCIIDateienTXT1 = menuItem(Export2, "ASCIIDateienTXT1", QStringLiteral("&ASCII-Dateien (*.TXT) ..."),
                                Qt::CTRL | Qt::Key_A, 42,
                                QStringLiteral("Daten in ASCII Dateiformat exportieren"), &T::ASCIIItemClick);
    dBaseIVDateienDBF1 = menuItem(
        Export2, "dBaseIVDateienDBF1", QStringLiteral("d&Base IV-Dateien (*.DBF) ..."), Qt::CTRL | Qt::Key_E,
        43, QStringLiteral("Daten in dBase IV Dateiformat exportieren"), &T::dBaseItemClick);
    HTMLDateienHTML1 = menuItem(Export2, "HTMLDateienHTML1", QStringLiteral("HTML-Dateien (*.HTML) ..."), {},
                                0, {}, &T::ExpHTMLItemClick);

    // Shown or hidden by the sort settings; "Sortieren nach Name" always.
    KVDBPopup = subMenu(this, "KVDBPopup", {});
    Name1 = menuItem(KVDBPopup, "Name1", QStringLiteral("Sortieren nach Name"), {}, 0, {}, &T::Name1Click);
    DatentraegerNr1 = menuItem(KVDBPopup, "DatentraegerNr1", QStringLiteral("Sortieren nach Datenträger-Nr."),
                               {}, 0, {}, &T::DatentraegerNr1Click);
    Datentraeger1 = menuItem(KVDBPopup, "Datentraeger1", QStringLiteral("Sortieren nach Datenträger"), {}, 0,
                             {}, &T::Datentraeger1Click);
    Label1 =
        menuItem(KVDBPopup, "Label1", QStringLiteral("Sortieren nach Label"), {}, 0, {}, &T::Label1Click);
    Gesamte_Groesse1 =
        menuItem(KVDBPopup, "Gesamte_Groesse1", QStringLiteral("Sortieren nach Gesamter Größe"), {}, 0, {},
                 &T::Gesamte_Groesse1Click);
    Freier_Speicher1 =
        menuItem(KVDBPopup, "Freier_Speicher1", QStringLiteral("Sortieren nach Freien Speicher"), {}, 0, {},
                 &T::Freier_Speicher1Click);
    Status1 =
        menuItem(KVDBPopup, "Status1", QStringLiteral("Sortieren nach Status"), {}, 0, {}, &T::Status1Click);
    Kategorie1 = menuItem(KVDBPopup, "Kategorie1", QStringLiteral("Sortieren nach Kategorie"), {}, 0, {},
                          &T::Kategorie1Click);
    Laufwerk1 = menuItem(KVDBPopup, "Laufwerk1", QStringLiteral("Sortieren nach Laufwerk"), {}, 0, {},
                         &T::Laufwerk1Click);
    // A second pop-up with commands on the current data set: printing it and exporting it as
    // ASCII.
    KVDBPopupSQL = subMenu(this, "KVDBPopupSQL", {});
    Datenmengedrucken1 = menuItem(KVDBPopupSQL, "Datenmengedrucken1", QStringLiteral("Datenmenge drucken"),
                                  {}, 0, {}, &T::Datenmengedrucken1Click);
    DatenmengeexportierenASCII1 = menuItem(KVDBPopupSQL, "DatenmengeexportierenASCII1",
                                           QStringLiteral("Datenmenge exportieren (ASCII)"), {}, 0, {},
                                           &T::DatenmengeexportierenASCII1Click);
}

void TKelvarimondex32Main::createTray()
{
    using T = TKelvarimondex32Main;

    TrayPopUp = subMenu(this, "TrayPopUp", {});
    Systeminfos1 = menuItem(TrayPopUp, "Systeminfos1", QStringLiteral("KV32 &Systeminfos"), {}, 0, {},
                            &T::Systeminfos1Click);
    // Starts disabled; nothing shown here enables it.
    Systeminfos1->setEnabled(false);
    KV32wiederherstellen1 =
        menuItem(TrayPopUp, "KV32wiederherstellen1", QStringLiteral("KV32 wieder &herstellen"), {}, 0, {},
                 &T::KV32wiederherstellen1Click);
    KV32schlieen1 = menuItem(TrayPopUp, "KV32schlieen1", QStringLiteral("KV32 &schließen"), {}, 0, {},
                             &T::KV32schlieen1Click);

    // The tray menu is the icon's context menu; the icon uses the program icon and a fixed
    // tooltip.
    TrayIcon = new QSystemTrayIcon(kv::artwork::programIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Kelvarimondex/32"));
    TrayIcon->setContextMenu(TrayPopUp);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trays that report single clicks only (StatusNotifierItem) restore on a click.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            TrayIconDblClick();
    });
}

void TKelvarimondex32Main::createToolBar()
{
    // The speed bar takes the section captions and a 57 by 47 button size; as central widget it
    // fills the space between the menu bar and the status bar.
    SpeedBar1 = new kv::SpeedBar(Sections, QSize(57, 47), 3, 4, this);
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    SpeedBar1->setWallpaper(kv::artwork::wallpaperTile());
    setCentralWidget(SpeedBar1);

    // fields, clicks and Buttons are parallel arrays: index i gives one button its design, the
    // member that stores it and its click handler, so all three must be reordered together.
    kv::SpeedItem **fields[] = {&OeffnenBtn, &SpeichernBtn, &ScanBtn,          &EingabeBtn, &UebersichtBtn,
                                &SuchenBtn,  &DruckenBtn,   &EinstellungenBtn, &HilfeBtn,   &BeendenBtn};
    const Handler clicks[] = {
        &TKelvarimondex32Main::OeffnenBtnClick,    &TKelvarimondex32Main::SpeichernBtnClick,
        &TKelvarimondex32Main::ScanBtnClick,       &TKelvarimondex32Main::EingabeBtnClick,
        &TKelvarimondex32Main::UebersichtBtnClick, &TKelvarimondex32Main::SuchenBtnClick,
        &TKelvarimondex32Main::QuickReport1Click,  &TKelvarimondex32Main::Einstellungen1Click,
        &TKelvarimondex32Main::HilfeBtnClick,      &TKelvarimondex32Main::BeendenBtnClick};
    // 10 is the element count of all three arrays.
    for (int i = 0; i < 10; ++i) {
        const ButtonDesign &design = Buttons[i];
        const QString name = QLatin1String(design.name);
        kv::SpeedItem *button =
            SpeedBar1->addItem(name, design.section, QString::fromUtf8(design.caption),
                               QString::fromUtf8(design.hint), kv::artwork::toolGlyph(name), design.left);
        // The hint goes with the click: a command's window may keep the mouse from ever leaving the button.
        connect(button, &QToolButton::clicked, this, [this] { ShowHint(QString()); });
        // Qt calls slots in connection order, so the hint is cleared before the command runs.
        connect(button, &QToolButton::clicked, this, clicks[i]);
        *fields[i] = button;
    }

    // A vertical layout with a stretch above keeps the 55 pixel animation at the bottom of the
    // speed bar whatever its height.
    AnimatedImage1 = new kv::AnimatedImage(SpeedBar1);
    AnimatedImage1->setObjectName(QStringLiteral("AnimatedImage1"));
    AnimatedImage1->setFrames(kv::artwork::discFrameCount, kv::artwork::discFrame);
    AnimatedImage1->setInterval(80);
    AnimatedImage1->setFixedHeight(55);
    auto *layout = new QVBoxLayout(SpeedBar1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(AnimatedImage1);
    // The animation runs from the start; RemoveDecoration stops and hides it.
    AnimatedImage1->setActive(true);
}

void TKelvarimondex32Main::createStatusBar()
{
    // Five panels of fixed widths; panel 0 hosts the progress bar, panel 2 the busy animation and
    // panel 3 the database status label.
    StatusBar = new kv::FriendlyStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(350);
    StatusBar->addPanel(60, Qt::AlignCenter);
    StatusBar->addPanel(30, Qt::AlignCenter);
    StatusBar->addPanel(120, Qt::AlignCenter);
    StatusBar->addPanel(500);
    setStatusBar(StatusBar);

    ProgressBar1 = new QProgressBar(StatusBar->panel(0));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 makes the progress bar show busy motion rather than a percentage.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    // The progress bar and the busy animation both start hidden.
    ProgressBar1->hide();

    Warning = new kv::AnimatedImage(StatusBar->panel(2));
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setFrames(kv::artwork::busyFrameCount, kv::artwork::busyFrame);
    Warning->setInterval(250);
    Warning->hide();

    DBStatusLabel1 = new kv::TDBStatusLabel(StatusBar->panel(3));
    DBStatusLabel1->setObjectName(QStringLiteral("DBStatusLabel1"));
    DBStatusLabel1->setAlignment(Qt::AlignCenter);
    QFont bold = DBStatusLabel1->font();
    bold.setBold(true);
    DBStatusLabel1->setFont(bold);
    // The decorations are children of the panels, not of a layout, so their geometry is set here
    // and again on every resize.
    placeDecoration();
}

void TKelvarimondex32Main::placeDecoration()
{
    const int height = StatusBar->panel(0)->height();
    // 13 pixels high and centred: in a panel 21 pixels high the bar starts at y = (21 - 13) / 2 =
    // 4; its width of 342 leaves 4 pixels on each side of the 350 pixel panel.
    ProgressBar1->setGeometry(4, (height - 13) / 2, 342, 13);
    // Inset by 1 pixel on every side so that the panel's frame stays visible.
    Warning->setGeometry(StatusBar->panel(2)->rect().adjusted(1, 1, -1, -1));
    DBStatusLabel1->setGeometry(StatusBar->panel(3)->rect().adjusted(2, 1, -2, -1));
}

void TKelvarimondex32Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The base handler lays the window out first, so the panel sizes read by placeDecoration are
    // current.
    placeDecoration();
}

void TKelvarimondex32Main::SetPixelsPerInch(int pixelsPerInch)
{
    // Stored for placeToolButtons, which picks its layout from this value.
    m_pixelsPerInch = pixelsPerInch;
    // Every button gets its scaled design position first; placeToolButtons then overrides the
    // positions that depend on the catalogue state.
    for (kv::SpeedItem *button : SpeedBar1->items())
        button->setLeft(mulDiv(designLeft(button), pixelsPerInch, DesignPixelsPerInch));
    // m_catalogueControls keeps whichever state the last AktiviereControls or DeaktiviereControls
    // call set.
    placeToolButtons(m_catalogueControls);
}

void TKelvarimondex32Main::placeToolButtons(bool catalogueOpen)
{
    // Wide means more than 100 pixels per inch. Without a catalogue only Oeffnen, Scan,
    // Einstellungen, Hilfe and Beenden are shown, so the last four are packed left at 55 pixel
    // steps (65 when wide) rather than kept at their table positions.
    const bool wide = m_pixelsPerInch > 100;
    if (!catalogueOpen) {
        ScanBtn->setLeft(wide ? 70 : 60);
        EinstellungenBtn->setLeft(wide ? 135 : 115);
        HilfeBtn->setLeft(wide ? 200 : 170);
        BeendenBtn->setLeft(wide ? 265 : 225);
        return;
    }
    // With a catalogue the narrow values equal the lefts in Buttons, while the wide values are
    // fixed numbers not derived from the pixels per inch: at 120 Einstellungen would scale to 503
    // but is put at 624.
    ScanBtn->setLeft(wide ? 166 : 117);
    EinstellungenBtn->setLeft(wide ? 624 : 402);
    HilfeBtn->setLeft(wide ? 710 : 459);
    BeendenBtn->setLeft(wide ? 809 : 516);
    if (wide) {
        // From the positions the window was laid out with, so that entering the state again changes
        // nothing.
        auto place = [this](kv::SpeedItem *button, int offset) {
            // At 120 pixels per inch SpeichernBtn, designed at 60, gets (60 * 120 + 48) / 96 = 75
            // plus the offset 10, so 85.
            button->setLeft(mulDiv(designLeft(button), m_pixelsPerInch, DesignPixelsPerInch) + offset);
        };
        place(SpeichernBtn, 10);
        place(EingabeBtn, 42);
        place(UebersichtBtn, 64);
        place(SuchenBtn, 90);
        place(DruckenBtn, 120);
    }
}

void TKelvarimondex32Main::DeaktiviereControls()
{
    // Records the state for SetPixelsPerInch, which re-places the buttons for it.
    m_catalogueControls = false;
    Line2->setVisible(false);
    // The search menu is hidden only when its file search item is hidden too, since that item
    // stays usable without a catalogue; setSearchMenuVisible controls that item.
    if (!DateisuchenItem->isVisible())
        SuchenMenu->menuAction()->setVisible(false);
    // The catalogue commands: save, close, delete, import, export, the edit and print menus and
    // the searches that need catalogue data.
    for (QAction *action : {FreienSpeichersuchenItem, BereichsuchenItem, ImportItem, SaveItem, SaveAsItem,
                            LoeschenItem, SchliessenItem, BearbeitenMenu->menuAction(), SuchenItem,
                            DruckenMenu->menuAction(), Export1->menuAction(), Import1->menuAction(),
                            ExpKVItem, ExpHTMLItem, ASCIIItem, dBaseItem, ImportDB})
        action->setVisible(false);
    // The buttons are hidden before placeToolButtons packs the remaining ones.
    for (kv::SpeedItem *button : {SuchenBtn, DruckenBtn, SpeichernBtn, EingabeBtn, UebersichtBtn})
        button->hide();
    placeToolButtons(false);
    // Both state switches end by clearing the busy flag and hiding the busy display.
    m_state.setCatalogueBusy(false);
    showBusy(false);
}

void TKelvarimondex32Main::AktiviereControls()
{
    m_catalogueControls = true;
    // Unlike DeaktiviereControls, this always shows the search menu.
    for (QAction *action :
         {Line2, FreienSpeichersuchenItem, BereichsuchenItem, ImportItem, SaveItem, SaveAsItem, LoeschenItem,
          SchliessenItem, BearbeitenMenu->menuAction(), SuchenMenu->menuAction(), SuchenItem,
          DruckenMenu->menuAction(), Export1->menuAction(), Import1->menuAction(), ExpKVItem, ExpHTMLItem,
          ASCIIItem, dBaseItem, ImportDB})
        action->setVisible(true);
    placeToolButtons(true);
    for (kv::SpeedItem *button : {UebersichtBtn, SpeichernBtn, EingabeBtn, SuchenBtn, DruckenBtn})
        button->show();
    m_state.setCatalogueBusy(false);
    showBusy(false);
}

void TKelvarimondex32Main::setSortItemVisible(const QString &itemName, bool visible)
{
    // Matches on object name, such as "Label1"; a name that no sort item has changes nothing.
    for (QAction *action : KVDBPopup->actions())
        if (action->objectName() == itemName)
            action->setVisible(visible);
}

void TKelvarimondex32Main::setSearchMenuVisible(bool searchMenu, bool fileSearchItems)
{
    // The file search is switched in the main menu and in the pop-up menu together.
    SuchenMenu->menuAction()->setVisible(searchMenu);
    DateisuchenItem->setVisible(fileSearchItems);
    Dateisuchen1->setVisible(fileSearchItems);
}

void TKelvarimondex32Main::RemoveDecoration()
{
    // An empty pixmap removes the wallpaper; the disc animation is stopped before it is hidden.
    SpeedBar1->setWallpaper(QPixmap());
    AnimatedImage1->setActive(false);
    AnimatedImage1->hide();
}
