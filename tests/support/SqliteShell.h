#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace kv::test {

// What one run of the shell did.
struct ShellRun {
    bool ok = false; // ran every statement
    QString output;
    QString error;
};

// The sqlite3 shell as a user runs it on a file: its own start-up file left out, nothing loaded, the
// statements on its input, stopping at the first failure.
ShellRun runSqliteShell(const QString &path, const QString &statements);

// Another program on a database file: the sqlite3 shell, fed statements one batch at a time, so a test
// can hold a transaction open in it while the program under test works on the same file.
class SqliteShell {
public:
    explicit SqliteShell(const QString &path);
    // Ends the shell (killed if it still runs).
    ~SqliteShell();
    SqliteShell(const SqliteShell &) = delete;
    SqliteShell &operator=(const SqliteShell &) = delete;

    // Runs the statements and returns what they printed once the shell has run them all.
    QByteArray run(const QString &statements);
    // Runs the statements, then ends the shell; what it printed on stderr (its errors).
    QByteArray finish(const QString &statements);

private:
    QProcess m_shell;
};

} // namespace kv::test
