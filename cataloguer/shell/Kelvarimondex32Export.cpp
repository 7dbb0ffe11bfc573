// The exports of the main window: the menu commands, and the writers that the export dialogs end in.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "cataloguer/catalogue/CatalogueRecord.h"

#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/export/ASCIIExport.h"
#include "cataloguer/export/ASCIIExportSQL.h"
#include "cataloguer/export/DbaseExport.h"
#include "cataloguer/export/ExportConfirmation.h"
#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/ExportFileName.h"
#include "cataloguer/export/ExportIndicators.h"
#include "cataloguer/export/HTMLExport.h"
#include "cataloguer/export/HtmlPagesExport.h"
#include "cataloguer/export/TextExport.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include <QApplication>

namespace {

// Runs an export: its own failures as "Fehler: " and the message, anything else through the
// application's error box; nothing reaches the event loop.
void runExport(const std::function<void()> &step)
{
    kv::runUserAction([&step] {
        try {
            step();
        } catch (const kv::Error &error) {
            kv::exportConfirmation::reportFailure(error.message());
        }
    });
}

} // namespace

void TKelvarimondex32Main::ASCIIItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    TDateiASCIIExp dialog(this, {state(), KV32, ASCIIExport}, *this);
    DateiASCIIExp = &dialog;
    dialog.exec();
}

void TKelvarimondex32Main::DatenmengeexportierenASCII1Click()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    // The overview that lists the query may be modal: the dialog comes in front of it.
    TDateiASCIIExpSQL dialog(this, {state(), KV32, ASCIIExport}, *this, QApplication::activeModalWidget());
    DateiASCIIExpSQL = &dialog;
    dialog.exec();
}

void TKelvarimondex32Main::ExpHTMLItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    THTMLExp dialog(this, {state(), KV32, HTMLExport}, *this);
    HTMLExp = &dialog;
    dialog.exec();
}

void TKelvarimondex32Main::dBaseItemClick()
{
    if (!m_state.CatalogueOpen() || m_state.TreeBuildRunning())
        return;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(DBASEExport);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    // The dialog shows this name at its next use in this run.
    DBASEExport.fileName = chosen.fileName();
    const QString name = kv::exportName::withExtension(chosen.fileName(), QStringLiteral(".DBF"));
    if (!MayReplace(name))
        return;
    dBase(name);
}

void TKelvarimondex32Main::ASCII(const kv::ExportSections &sections, const QString &path)
{
    if (path.isEmpty())
        return;
    kv::ExportIndicators indicators(*this, state(), true);
    runExport([&] {
        kv::ExportFile file(path);
        // The catalogue goes out as the user sees it, a record being entered included.
        kv::postPendingCatalogueRecord(KV32);
        // The catalogue is written in name order, and stays in it.
        KV32.setIndexName(QString());
        kv::ExportRows rows(KV32);
        indicators.start(rows.count());
        indicators.repaintNow();
        kv::writeText(file, rows, sections, kv::TextExportWriter::Source::Table,
                      {{}, [&indicators](int done) { indicators.advance(done); }});
    });
}

void TKelvarimondex32Main::ASCIISQL(const kv::ExportSections &sections, const QString &path)
{
    if (path.isEmpty())
        return;
    kv::ExportIndicators indicators(*this, state(), false);
    runExport([&] {
        kv::ExportFile file(path);
        kv::ExportRows rows(KV32SQL);
        indicators.start(rows.count());
        indicators.repaintNow();
        kv::writeText(file, rows, sections, kv::TextExportWriter::Source::Query,
                      {{}, [&indicators](int done) { indicators.advance(done); }});
    });
}

void TKelvarimondex32Main::HTML(const kv::ExportSections &sections, bool split, const QString &path)
{
    if (path.isEmpty())
        return;
    kv::ExportIndicators indicators(*this, state(), true);
    runExport([&] {
        kv::ExportFile chosen(path);
        // The catalogue goes out as the user sees it, a record being entered included.
        kv::postPendingCatalogueRecord(KV32);
        KV32.setIndexName(QString());
        kv::ExportRows rows(KV32);
        indicators.start(rows.count());
        indicators.repaintNow();
        kv::writeHtml(chosen, rows, sections, split,
                      {[&indicators] { indicators.letWindowRepaint(); },
                       [&indicators](int done) { indicators.advance(done); }});
    });
}

void TKelvarimondex32Main::dBase(const QString &path)
{
    if (path.isEmpty())
        return;
    kv::ExportIndicators indicators(*this, state(), true);
    runExport([&] {
        // The catalogue goes out as the user sees it, a record being entered included.
        kv::postPendingCatalogueRecord(KV32);
        // In the catalogue's current order; its cursor stays where it is.
        kv::ExportRows rows(KV32);
        indicators.start(rows.count());
        const int cut =
            kv::exportDbase(rows, path, {{}, [&indicators](int done) { indicators.advance(done); }});
        if (cut > 0)
            kv::dialogs().showBox(
                kv::MessageBoxKind::Notice,
                QStringLiteral("Die dBase-Datei wurde geschrieben; %1 zu lange Werte wurden auf "
                               "die Breite ihrer Spalte gekürzt.")
                    .arg(cut));
    });
}
