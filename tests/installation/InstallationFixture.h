#pragma once

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

class Tsetupm;
class TUninstallMain;

namespace kv::test {

// A home of its own for a test of the installation programs: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME
// point into a temporary folder (besides the folders TempEnvironment gives), so setup's default target,
// the applications folder and the menu files all lie there. Restores the variables when it goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString home() const;         // ends in "/"
    QString dataHome() const;     // ends in "/"
    QString configHome() const;   // ends in "/"
    QString applications() const; // the menu group's parent, without "/"

private:
    TempDir m_root;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

// The installation programs' test ground: its own environment and home, the scripted dialogs, the
// shell helpers setup and uninstall create at start, and a small installation set made by the test.
class InstallationTest : public ::testing::Test {
protected:
    InstallationTest();
    ~InstallationTest() override;

    // Lays out a set in workDir()/set/ with SYSTEM/ (an executable kv32 and uninstall, the texts and
    // lists, a sub-folder that must not be copied), SYSTEM/HILFE/ (index.html, hilfe.css) and, when
    // asked, BDE/ and DESKTOP/; returns the set's folder, ending in "/", which setup then reads as its
    // own folder.
    QString makeSet(bool withEngine = false, bool withDesktop = false);
    // Makes folder the one setup reads its set from in place of its own (the test program's) folder.
    void useSourceFolder(const QString &folder);
    // Creates setup's main form with its about box, as RunSetup does, reading the set from the folder
    // of useSourceFolder.
    std::unique_ptr<Tsetupm> createSetup();
    // Runs setup's install into target (unchanged text for the edit) with the engine box as given,
    // expecting exactly the warnings listed and then the closing message.
    void install(Tsetupm &setup, const QString &target, bool withEngine, const QStringList &warnings = {});
    // Creates the uninstaller as if it lay in folder and runs it, expecting the warnings listed and then
    // the closing message.
    void uninstall(const QString &folder, const QStringList &warnings = {});

    static QStringList filesBelow(const QString &folder); // relative paths, sorted, files and links

    TempEnvironment env;
    TempHome home;
    ScriptedDialogService dialogs;

private:
    DialogService *m_previousDialogs;
    QString m_sourceFolder;
};

QString closingMessage();

} // namespace kv::test
