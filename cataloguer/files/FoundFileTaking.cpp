/*
 * Puts found files into the open catalogue through the foundfiles helpers, leaving the window work
 * (record editor, wait box, label repaint) to the Steps callbacks. mayTake guards both paths: a
 * running tree build stops quietly, and a closed catalogue stops with a notice. takeCurrent posts
 * a new record only after the editor shows it. takeSelected posts each record at once, then
 * returns the rows to where the user stood. Any failure is rethrown only after the controls and
 * the wait box are back.
 */
#include "cataloguer/files/FoundFileTaking.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/files/FoundFile.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

namespace kv {

FoundFileTaking::FoundFileTaking(Table &catalogue, const CatalogueState &state, Steps steps)
    : m_catalogue(catalogue), m_state(state), m_steps(std::move(steps))
{
}

QString FoundFileTaking::noCatalogueText()
{
    return QStringLiteral("Öffnen Sie zuerst eine Datei oder legen Sie eine neu an!");
}

QString FoundFileTaking::takenText()
{
    return QStringLiteral("Die gewählten Dateien wurden in die Hauptdatenbank übernommen.");
}

QString FoundFileTaking::nothingPickedText()
{
    return QStringLiteral("Es ist keine Datei gewählt; es wurde nichts übernommen. Wählen Sie die Dateien in "
                          "der Tabelle aus (mehrere mit Strg oder Umschalt).");
}

bool FoundFileTaking::mayTake()
{
    // While the category tree is built, nothing is taken and no notice is shown.
    if (m_state.TreeBuildRunning())
        return false;
    if (!m_steps.catalogueOpen()) {
        dialogs().showBox(MessageBoxKind::Notice, noCatalogueText());
        return false;
    }
    return true;
}

void FoundFileTaking::postPending()
{
    try {
        // Only a record still being edited or inserted is posted; a failed post is swallowed.
        if (m_catalogue.isEditing())
            m_catalogue.post();
    } catch (const Error &) {
        // The record stays pending; the record editor shows it for the user to mend.
    }
}

void FoundFileTaking::takeCurrent(DataSet &rows)
{
    if (!rows.active() || rows.isEmpty())
        return;
    if (!mayTake())
        return;
    const FoundFile file = FoundFile::current(rows);
    if (!foundfiles::locateInCatalogue(m_catalogue, file)) {
        foundfiles::insertIntoCatalogue(m_catalogue, file);
        // The editor is shown before the post, so a failing post leaves the new record visible
        // there.
        m_steps.showRecordEditor();
        postPending();
    }
    m_steps.repaintRecordLabel();
}

void FoundFileTaking::takeSelected(DataSet &rows, const QList<Bookmark> &selected)
{
    if (!mayTake())
        return;
    // The grid does not draw the current row as picked, so taking it unasked would surprise; and a
    // success notice over nothing taken would mislead.
    if (selected.isEmpty()) {
        dialogs().showBox(MessageBoxKind::Notice, nothingPickedText());
        return;
    }
    m_steps.showWaitBox();
    // Controls stay disabled while the rows jump between bookmarks; every path below enables them
    // again, because a failure is held in failure until then.
    rows.disableControls();
    std::exception_ptr failure;
    if (rows.active()) {
        const Bookmark before = rows.bookmark();
        try {
            for (const Bookmark &mark : selected) {
                rows.gotoBookmark(mark);
                const FoundFile file = FoundFile::current(rows);
                if (foundfiles::locateInCatalogue(m_catalogue, file))
                    continue;
                foundfiles::insertIntoCatalogue(m_catalogue, file);
                try {
                    m_catalogue.post();
                } catch (...) {
                    // No half-taken record stays behind.
                    m_catalogue.cancel();
                    throw;
                }
            }
        } catch (...) {
            // The failure is kept rather than thrown, so the position, controls and wait box are
            // restored first.
            failure = std::current_exception();
        }
        try {
            if (before.isValid() && rows.bookmarkValid(before))
                rows.gotoBookmark(before);
        } catch (const Error &) {
            // The row the user stood on has gone meanwhile; the rows stay where the taking ended.
        }
    }
    rows.enableControls();
    m_steps.hideWaitBox();
    if (failure)
        std::rethrow_exception(failure);
    // A catalogue record still pending is posted before the notice, and a failure there stays
    // silent.
    postPending();
    m_steps.repaintRecordLabel();
    dialogs().showBox(MessageBoxKind::Notice, takenText());
}

} // namespace kv
