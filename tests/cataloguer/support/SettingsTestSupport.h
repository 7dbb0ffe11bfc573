#pragma once

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/settings/Settings.h"
#include "tests/support/TempEnvironment.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::test {

// Stands in for the main window: records what the settings code asks of it.
class RecordingSettingsView : public SettingsView {
public:
    void setAutoSaveInterval(int milliseconds) override { interval = milliseconds; }
    void setSortItemVisible(const QString &itemName, bool visible) override
    {
        sortItems.append({itemName, visible});
    }
    void makeIndizes() override { ++makeIndizesCalls; }
    void setSearchMenuVisible(bool searchMenu, bool fileSearchItems) override
    {
        searchMenuVisible = searchMenu;
        fileSearchItemsVisible = fileSearchItems;
    }
    // The real entries, as the main window writes them.
    void registerWithExplorer(Registry &registry) override;

    std::optional<int> interval;
    QList<QPair<QString, bool>> sortItems;
    int makeIndizesCalls = 0;
    std::optional<bool> searchMenuVisible;
    std::optional<bool> fileSearchItemsVisible;
};

// Private folders, the settings globals back at their zero state, ProgramDir set and the catalogue's state
// as at a fresh start.
class SettingsTest : public IsolatedTest {
protected:
    SettingsTest();
    ~SettingsTest() override;

    // Writes a string value into the settings key.
    void store(const QString &name, const QString &value) const;
    // Writes a value of another registry type (a DWORD) into the settings key.
    void storeNumber(const QString &name, quint32 value) const;
    // The hive file of HKEY_CURRENT_USER or HKEY_CLASSES_ROOT as it lies on disk; empty when missing.
    QByteArray currentUserHive() const;
    QByteArray classesRootHive() const;
    // The lines of kv32.log without their CR LF; empty when the file is missing.
    QStringList logLines() const;
    QString logFile() const;

    CatalogueState state;
};

// The settings globals back at their zero state (off, empty, 0).
void clearSettingsGlobals();

} // namespace kv::test
