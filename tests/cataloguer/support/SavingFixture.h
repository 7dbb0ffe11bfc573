#pragma once

#include "cataloguer/shell/Kelvarimondex32.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QStringList>

#include <memory>

namespace kv::test {

// Posts records with these names into an open catalogue table.
void postRecords(Table &table, const QStringList &names);
// Creates a catalogue file at path (folders made) holding these names.
void createCatalogue(const QString &path, const QStringList &names);
// The names in a catalogue file in primary-index order, read through a table of its own.
QStringList namesIn(const QString &path);

// A main window in its own folders with a catalogue opened straight through the engine, as opening one
// leaves it: KV32 open on the file, CatalogueOpen and CatalogueSaved on, the command state with a
// catalogue. The settings that steer saving start off.
class SavingFixture : public IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TKelvarimondex32Main &createWindow();
    void openCatalogue(const QString &path, const QStringList &names);
    // Starts a record that is being inserted and not posted yet; the catalogue is then unsaved.
    void appendPending(const QString &name);
    QString stateWord() const;

    ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

} // namespace kv::test
