// Undo of deletions: the main window's part. The window itself is TUndoForm (Undo.h).

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/Log.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/ScreenCentre.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "engine/UnsyncedFiles.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/FolderLock.h"

#include <QAction>

namespace {

// The record being inserted or edited in the catalogue, set aside while a batch copy writes the table
// and taken up again afterwards, so the copy never depends on posting it first.
class PendingRecord {
public:
    explicit PendingRecord(kv::DataSet &table) : m_table(table)
    {
        if (!table.isEditing())
            return;
        table.updateRecord();
        m_state = table.state();
        if (m_state == kv::DataSetState::Edit)
            m_mark = table.bookmark();
        for (const auto &field : table.fields())
            m_values.append(field->value());
        table.cancel();
    }

    // Starts the record again with the values it had; it is not posted here.
    void takeUp()
    {
        if (m_state == kv::DataSetState::Insert) {
            m_table.append();
        } else if (m_state == kv::DataSetState::Edit && m_mark.isValid() && m_table.bookmarkValid(m_mark)) {
            m_table.gotoBookmark(m_mark);
            m_table.edit();
        } else {
            return;
        }
        for (qsizetype i = 0; i < m_values.size(); ++i)
            m_table.fields()[size_t(i)]->setStoredValue(m_values[i]);
        m_state = kv::DataSetState::Browse;
    }

private:
    kv::DataSet &m_table;
    kv::DataSetState m_state = kv::DataSetState::Browse;
    kv::Bookmark m_mark;
    QVariantList m_values;
};

} // namespace

void TKelvarimondex32Main::connectUndo()
{
    KV32.beforeDelete = [this](kv::DataSet &dataSet) { KV32BeforeDelete(dataSet); };
    UndoDataSource.onDataChange = [this](kv::DataSource &source, kv::Field *field) {
        UndoDataSourceDataChange(source, field);
    };
}

// Copies the record about to be deleted into the undo table. An exception here (the undo table not
// open, a name it holds already with other values) stops the deletion, so nothing is deleted that
// could not be written back.
void TKelvarimondex32Main::KV32BeforeDelete(kv::DataSet &DataSet)
{
    const QStringList &keys = kv::undo::keyFields();
    QVariantList values;
    for (const QString &field : keys)
        values.append(DataSet.fieldByName(field).value());

    // Only an identical copy counts as recorded already: a looser match (a name that merely begins with
    // this one, or differs in case) would leave this deletion impossible to write back.
    if (Undo.locate(keys, values)) {
        // The copy takes this record's memo and picture, which may have changed since it was stored.
        const QString memo = QStringLiteral("Memo");
        const QString picture = QStringLiteral("Grafik");
        if (Undo.fieldByName(memo).value() != DataSet.fieldByName(memo).value() ||
            Undo.fieldByName(picture).value() != DataSet.fieldByName(picture).value()) {
            Undo.edit();
            try {
                Undo.fieldByName(memo).setStoredValue(DataSet.fieldByName(memo).value());
                Undo.fieldByName(picture).setStoredValue(DataSet.fieldByName(picture).value());
                Undo.post();
            } catch (...) {
                Undo.cancel();
                throw;
            }
        }
        return;
    }

    Undo.append();
    try {
        // As stored: a text another program wrote longer than its field comes back whole.
        for (const QString &field : kv::undo::recordFields())
            Undo.fieldByName(field).setStoredValue(DataSet.fieldByName(field).value());
        Undo.post();
    } catch (...) {
        // A refused undo record must not block every later deletion.
        Undo.cancel();
        throw;
    }
}

void TKelvarimondex32Main::UndoDataSourceDataChange(kv::DataSource &, kv::Field *)
{
    const bool filled = Undo.active() && Undo.recordCount() != 0;
    Undo1->setEnabled(filled);
    UndoFAST->setEnabled(filled);
}

void TKelvarimondex32Main::UndoStep()
{
    try {
        // An open undo table that holds nothing, as every start leaves it, is kept as it is: emptying it
        // would rewrite its file for nothing.
        if (Undo.active() && Undo.recordCount() == 0) {
            UndoDataSourceDataChange(UndoDataSource, nullptr);
            return;
        }
        Undo.close();
        Undo.emptyTable();
        Undo.open();
    } catch (const kv::Error &) {
        // Without its table undo stays unusable for the run; the step that empties it goes on.
    }
}

void TKelvarimondex32Main::Undo1Click()
{
    if (UndoForm == nullptr)
        UndoForm = new TUndoForm(this, m_state, Undo, UndoDataSource, KV32);
    UndoForm->setWindowState(Qt::WindowNoState);
    kv::centreOnScreen(UndoForm);
    UndoForm->show();
    UndoForm->raise();
    UndoForm->activateWindow();
}

void TKelvarimondex32Main::UndoFASTClick()
{
    if (m_state.TreeBuildRunning() || !m_state.CatalogueOpen())
        return;
    bool undoDisabled = false;
    bool catalogueDisabled = false;
    const auto enableControls = [&] {
        if (catalogueDisabled) {
            catalogueDisabled = false;
            KV32.enableControls();
        }
        if (undoDisabled) {
            undoDisabled = false;
            Undo.enableControls();
        }
    };
    try {
        showBusy(true);
        ShowWaitBox(this, m_state);
        Undo.disableControls();
        undoDisabled = true;
        KV32.disableControls();
        catalogueDisabled = true;

        // Copied first; the record being entered is posted afterwards, and only then meets the names
        // that came back.
        PendingRecord pending(KV32);
        try {
            UndoBatch.execute();
        } catch (...) {
            pending.takeUp();
            throw;
        }
        pending.takeUp();

        // The records are back in the catalogue; an undo table left filled only offers them again.
        UndoStep();

        enableControls();
        FreeWaitBox();
        try {
            kv::postPendingCatalogueRecord(KV32);
        } catch (const kv::Error &) {
            // The record stays pending for the user to correct.
        }
        kv::dialogs().showBox(
            kv::MessageBoxKind::Notice,
            QStringLiteral("Alle Datensätze wurden in die Hauptdatenbank zurückgeschrieben."));
    } catch (const std::exception &error) {
        FreeWaitBox();
        enableControls();
        const auto *own = dynamic_cast<const kv::Error *>(&error);
        const QString message = own != nullptr ? own->message() : QString::fromLocal8Bit(error.what());
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Fehler beim Zurückschreiben der Daten: ") + message);
    }
    showBusy(false);
}

// The undo table starts empty at every start; without it the program runs on, undo unusable. A file of
// that name that another program holds stays as it is, and so it does at the end (FormDestroy); so does
// one that another run makes at the same moment, which is waited for and then left to it.
void TKelvarimondex32Main::createUndoTable()
{
    m_undoTableMade = false;
    try {
        Undo.close();
        Undo.setOwnIndexes({kv::catalogueKey()});
        Undo.setTableName(QStringLiteral("Undo.db"));
        Undo.setDatabaseName(ProgramDir);
        Undo.setIndexName(QString());
        Undo.setExclusive(false);
        const QString path = Undo.filePath();
        // Another run sharing the program folder makes its own anew meanwhile: between making the file and
        // opening it, nothing holds it, and that run would delete it and make its own in its place.
        const kv::FolderLock making(ProgramDir, kv::tableFiles::heldFileWaitMs);
        // Made anew at every start and read only in this run: nothing in it is needed after a crash of
        // the system, so its writes never wait for the device.
        kv::unsyncedFiles::mark(path);
        if (kv::Table::tableFileExists(path))
            kv::Table::deleteTableFile(path);
        // With its key, in one step.
        if (!Undo.createTableIfAbsent({kv::catalogueKey()}))
            throw kv::Error(kv::engineMessages::tableInUse(path));
        m_undoTableMade = true;
        Undo.open();
    } catch (const kv::Error &error) {
        Undo.close();
        // One this run could not open is no undo table of its own, and not deleted at the end.
        m_undoTableMade = false;
        if (error.message() == kv::engineMessages::tableInUse(Undo.filePath())) {
            kv::dialogs().showBox(
                kv::MessageBoxKind::Error,
                QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm "
                               "verwendet die Datei „%1“; sie bleibt, wie sie ist.")
                    .arg(Undo.filePath()));
            WriteLog(QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm verwendet "
                                    "Undo.db: FormCreate"));
            return;
        }
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Die BDE ist nicht "
                                             "korrekt initialisiert!"));
        WriteLog(QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Die BDE ist nicht korrekt "
                                "initialisiert: FormCreate"));
    }
}
