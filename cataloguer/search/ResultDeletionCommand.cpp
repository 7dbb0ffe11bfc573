#include "cataloguer/search/ResultDeletionCommand.h"

#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/search/ResultDeletion.h"
#include "platform/DialogService.h"

#include <QCoreApplication>

#include <climits>
#include <exception>

namespace kv::search {

namespace {

const QString Question =
    QStringLiteral("WARNUNG! Die Datensätze werden aus der Tabelle gelöscht! Fortfahren?");

// Deletions and their undo copies are written in groups, the undo copies always committed first, so a
// crash never leaves a deleted record without its copy.
constexpr int rowsPerGroup = 256;

// What the run sets up, undone in reverse order whatever happens.
class DeletionRun {
public:
    DeletionRun(CatalogueData &data, CatalogueState &state, StatusBarSigns &signs, QWidget &overview)
        : m_data(data), m_state(state), m_signs(signs), m_overview(overview)
    {
    }

    // Sets the run up; whatever is set up when this fails is undone by finish() or the destructor.
    void start()
    {
        ShowWaitBox(&m_overview, m_state);
        m_waitBox = Form1;
        m_data.KV32SQL.disableControls();
        m_frozen = true;
        m_state.setCatalogueBusy(true);
        m_signs.showProgress(m_data.KV32SQL.recordCount());
        QCoreApplication::processEvents();
        if (m_data.Undo.active()) {
            m_data.Undo.beginBatch(INT_MAX);
            m_undoBatch = true;
        }
        m_data.KV32.beginBatch(INT_MAX);
        m_catalogueBatch = true;
    }

    void commitGroup()
    {
        if (m_undoBatch)
            m_data.Undo.commitBatch();
        m_data.KV32.commitBatch();
    }

    // Ends the run; a failure of the last writes is raised after everything else is undone.
    void finish()
    {
        std::exception_ptr failure;
        const auto attempt = [&failure](auto step) {
            try {
                step();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        };
        if (m_undoBatch) {
            m_undoBatch = false;
            attempt([this] { m_data.Undo.endBatch(); });
        }
        if (m_catalogueBatch) {
            m_catalogueBatch = false;
            attempt([this] { m_data.KV32.endBatch(); });
        }
        m_signs.hideProgress();
        m_state.setCancelRequested(false);
        m_state.setCatalogueBusy(false);
        if (m_frozen) {
            m_frozen = false;
            attempt([this] { m_data.KV32SQL.enableControls(); });
        }
        if (m_waitBox != nullptr) {
            m_waitBox->hide();
            delete m_waitBox;
            m_waitBox = nullptr;
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    ~DeletionRun()
    {
        try {
            finish();
        } catch (...) {
            // Only reached while another failure is on its way to the user.
        }
    }

private:
    CatalogueData &m_data;
    CatalogueState &m_state;
    StatusBarSigns &m_signs;
    QWidget &m_overview;
    TForm1 *m_waitBox = nullptr;
    bool m_frozen = false;
    bool m_undoBatch = false;
    bool m_catalogueBatch = false;
};

} // namespace

void deleteResultRecords(CatalogueData &data, CatalogueState &state, StatusBarSigns &signs, QWidget &overview)
{
    if (kv::dialogs().showBox(MessageBoxKind::WarningYesNo, Question) != MessageBoxButton::Yes)
        return;
    DeletionRun run(data, state, signs, overview);
    run.start();
    // The wait box stays responsive while the catalogue's names are read, and its "Abbrechen" ends the
    // run there too.
    ResultDeletion deletion(data.KV32, data.KV32SQL, [&state] {
        QCoreApplication::processEvents();
        return !state.CancelRequested();
    });
    int walked = 0;
    while (deletion.rowsRemain() && !state.CancelRequested()) {
        QCoreApplication::processEvents();
        deletion.deleteCurrentRow();
        signs.advanceProgress();
        if (++walked % rowsPerGroup == 0)
            run.commitGroup();
    }
    run.finish();
}

} // namespace kv::search
