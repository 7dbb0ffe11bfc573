#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

namespace kv::test {

// Gives a test its own configuration, program, data and temporary folders through the variables the
// platform layer honours, so no test ever reads or writes the user's real ones. Restores the previous
// values when it goes, and removes the folders with all the test left in them.
class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    TempEnvironment(const TempEnvironment &) = delete;
    TempEnvironment &operator=(const TempEnvironment &) = delete;

    // Each ends in "/".
    QString configDir() const;
    QString programDir() const;
    QString dataDir() const;
    QString tempDir() const;
    // A scratch folder for the test's own files (media, archives), ending in "/".
    QString workDir() const;

    // Writes a file below workDir() (folders created), returns its full path.
    QString writeFile(const QString &relativePath, const QByteArray &contents) const;

private:
    TempDir m_root;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

// A fixture that holds a TempEnvironment for each test.
class IsolatedTest : public ::testing::Test {
protected:
    TempEnvironment env;
};

QByteArray readFile(const QString &path);
// The file's contents once it holds at least one full line (a program started on its own writes it),
// or what it holds after timeoutMs.
QByteArray readFileOnceWritten(const QString &path, int timeoutMs = 20000);

} // namespace kv::test
