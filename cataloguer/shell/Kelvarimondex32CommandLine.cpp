// The command line, evaluated when the main window is first shown: the scans "SCANALL", "DRIVE" and
// "DIR" and a catalogue file to open.

#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/scan/CommandLineScan.h"
#include "cataloguer/scan/CommandLineScanView.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/DriveTable.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QShowEvent>

#include <functional>

namespace {

const QString ScanAllWord = QStringLiteral("SCANALL");
const QString DriveWord = QStringLiteral("DRIVE");
const QString DirWord = QStringLiteral("DIR");
const QString CloseWord = QStringLiteral("CLOSE");

// Why a run did nothing that its command line asked for: a scan that never started (the folder is not
// there, on no drive, or its drive holds no medium), or a command that is none.
QString nothingDone(const QString &path)
{
    const QString first = kv::commandLine::word(1);
    const QString argument = kv::commandLine::arguments().value(2);
    if (!kv::commandLine::startedForExplorerScan())
        return QStringLiteral("Unbekannter Befehl „%1“.").arg(kv::commandLine::arguments().value(1));
    if (argument.isEmpty())
        return first == DirWord ? QStringLiteral("Kein Verzeichnis angegeben.")
                                : QStringLiteral("Kein Laufwerk angegeben.");
    if (path.isEmpty())
        return QStringLiteral("Das Verzeichnis „%1“ gibt es nicht.").arg(argument);
    if (!kv::DriveTable::isDrivePath(path))
        return first == DirWord
                   ? QStringLiteral("Das Verzeichnis „%1“ liegt auf keinem Laufwerk.").arg(argument)
                   : QStringLiteral("„%1“ ist kein Laufwerk.").arg(argument);
    return QStringLiteral("Kein Datenträger in Laufwerk ") + path + QStringLiteral("!");
}

// A scan the command line asked for that never started: the log and standard error say why; the
// window stays.
void tellNothingScanned(const QString &reason)
{
    WriteLog(reason);
    kv::commandLine::tell(reason);
}

// A run that should have ended by itself but cannot show its window to anybody: the reason goes to
// the log and the standard error output, and the program ends with status 1 instead of waiting for
// nobody.
void endUnattended(const QString &reason)
{
    WriteLog(reason);
    kv::commandLine::fail(reason);
    QCoreApplication::exit(1);
}

// Runs a scan of the command line. A scan that was not done says why on standard error (its log lines
// are the scan's own); a run that ends by itself then ends with status 1, and a scan stopped by the
// session's end does so in every run.
void runScan(const std::function<QString()> &scan)
{
    QString failure;
    try {
        failure = scan();
    } catch (const kv::Abort &) {
        kv::commandLine::fail(QStringLiteral("Der Scan wurde abgebrochen."));
        throw;
    }
    if (failure.isEmpty())
        return;
    if (kv::commandLine::closesItself())
        kv::commandLine::fail(failure);
    else
        kv::commandLine::tell(failure);
}

} // namespace

void TKelvarimondex32Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The command line is evaluated once the window is on the screen and the event loop runs.
    QMetaObject::invokeMethod(this, &TKelvarimondex32Main::FormShow, Qt::QueuedConnection);
}

void TKelvarimondex32Main::FormShow()
{
    if (m_commandLineEvaluated)
        return;
    m_commandLineEvaluated = true;

    bool commandRan = false;
    QString path;
    const auto evaluate = [&] {
        const QStringList arguments = kv::commandLine::arguments();
        const QString first = kv::commandLine::word(1);
        if (first == ScanAllWord) {
            commandRan = true;
            runScan([this] { return prompt(); });
            close();
        }
        path = kv::commandLine::scanPath(first, arguments.value(2), kv::DriveTable::load());
        if (kv::commandLine::startedForExplorerScan() && !path.isEmpty() && MediumPresent(path[0])) {
            ErzeugenFuerExplorer();
            commandRan = true;
            runScan([&] { return PromptThisDrive(path); });
            if (kv::commandLine::word(3) == CloseWord) {
                saveBeforeClosing();
                close();
            } else {
                setWindowState(windowState() & ~Qt::WindowMaximized);
            }
        }
        const QString catalogue = kv::commandLine::catalogueArgument(arguments.value(1));
        if (!catalogue.isEmpty()) {
            FileToLoad = catalogue;
            m_state.setCurrentFile(catalogue);
            OpenLastFile();
        }
    };

    if (!kv::commandLine::closesItself() || !kv::commandLine::withoutScreen()) {
        kv::runUserAction(evaluate);
        if (kv::commandLine::startedForExplorerScan() && !commandRan)
            tellNothingScanned(nothingDone(path));
        return;
    }
    try {
        evaluate();
    } catch (const kv::Abort &) {
        return;
    } catch (const kv::ConversionError &error) {
        // A path whose first character names no drive: said as such, not as the drive test's words.
        endUnattended(commandRan ? error.message() : nothingDone(path));
        return;
    } catch (const kv::Error &error) {
        endUnattended(error.message());
        return;
    } catch (const std::exception &error) {
        endUnattended(QStringLiteral("Unerwarteter Fehler: ") + QString::fromLocal8Bit(error.what()));
        return;
    }
    if (!commandRan)
        endUnattended(nothingDone(path));
}

QString TKelvarimondex32Main::prompt()
{
    kv::CommandLineScanView view(*this, *this);
    return kv::CommandLineScan(ParadoxFiles, m_state, view).prompt();
}

QString TKelvarimondex32Main::PromptThisDrive(const QString &path)
{
    kv::CommandLineScanView view(*this, *this);
    return kv::CommandLineScan(ParadoxFiles, m_state, view)
        .PromptThisDrive(path, kv::commandLine::word(1) == DriveWord ? kv::CommandLineScan::Target::Drive
                                                                     : kv::CommandLineScan::Target::Folder);
}

void TKelvarimondex32Main::saveBeforeClosing()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    QString reason;
    try {
        saveCatalogue();
        return;
    } catch (const kv::Abort &) {
    } catch (const std::exception &error) {
        reason = QLatin1Char(' ') + kv::messageOf(error);
    }
    const QString failure =
        QStringLiteral("Der Katalog %1 konnte nicht gesichert werden.").arg(m_state.CurrentFile()) + reason;
    WriteLog(failure);
    kv::commandLine::fail(failure);
}

void TKelvarimondex32Main::ErzeugenFuerExplorer()
{
    try {
        const QString path = ProgramDir + QStringLiteral("drivescan.db");
        // A catalogue opened again at start keeps its name: the scan's descriptions go into it.
        KV32.setTableName(path);
        m_state.setCurrentFile(path);
        // Made with its key in one step: another run making it at the same moment is waited for.
        if (!kv::Table::tableFileExists(path))
            KV32.createTableIfAbsent({kv::catalogueKey()});
        KV32.setDatabaseName(ProgramDir);
        indexStep();
        MakeIndizes();
        KV32.open();
        m_state.setCatalogueOpen(true);
        m_state.setCatalogueBusy(true);
        recentStep(m_state.CurrentFile());
        settingStep(m_state.CurrentFile());
        setCatalogueCaption(m_state.CurrentFile());
        AktiviereControls();
    } catch (const std::exception &) {
        WriteLog(QStringLiteral("Fehler bei Tabellenoperationen: Erzeugen fuer Explorer"));
    }
}
