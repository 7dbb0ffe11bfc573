/*
 * Drives the sqlite3 command-line shell as a separate process on a database file. runSqliteShell
 * starts the shell once, with every statement on its input. SqliteShell keeps one shell running so
 * statements can go in batch by batch. After each batch, run asks the shell to print a marker line
 * and reads stdout until that marker appears. finish must be the last call, because it closes the
 * shell's input and waits for it to exit.
 */
#include "tests/support/SqliteShell.h"

#include <gtest/gtest.h>

namespace kv::test {

namespace {

// Printed after each batch. What comes before it on stdout is that batch's output.
const QByteArray Done = QByteArrayLiteral("-- erledigt --");

} // namespace

ShellRun runSqliteShell(const QString &path, const QString &statements)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"),
                                              QStringLiteral("-init"), QStringLiteral("/dev/null"), path});
    process.write(statements.toUtf8());
    process.closeWriteChannel();
    ShellRun run;
    // Closing the write channel lets the shell reach end of input and exit. If it has not exited
    // within 60 s it is killed, and only error is set, so ok stays false.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        run.error = QStringLiteral("the sqlite3 shell did not end");
        return run;
    }
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

SqliteShell::SqliteShell(const QString &path)
{
    m_shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    EXPECT_TRUE(m_shell.waitForStarted(10000)) << "the sqlite3 shell is needed";
}

SqliteShell::~SqliteShell()
{
    if (m_shell.state() != QProcess::NotRunning) {
        m_shell.kill();
        m_shell.waitForFinished(5000);
    }
}

QByteArray SqliteShell::run(const QString &statements)
{
    m_shell.write(statements.toUtf8() + "\n.print " + Done + '\n');
    QByteArray seen;
    // Output can arrive in pieces, so it is gathered until the marker is seen. Each wait for more
    // output is limited to 20 s.
    while (!(seen += m_shell.readAllStandardOutput()).contains(Done)) {
        if (!m_shell.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the sqlite3 shell did not answer: "
                          << m_shell.readAllStandardError().toStdString();
            return seen;
        }
    }
    // Cutting at the marker drops the marker line and anything after it.
    return seen.left(seen.indexOf(Done));
}

QByteArray SqliteShell::finish(const QString &statements)
{
    m_shell.write(statements.toUtf8() + "\n.quit\n");
    m_shell.closeWriteChannel();
    EXPECT_TRUE(m_shell.waitForFinished(20000));
    return m_shell.readAllStandardError();
}

} // namespace kv::test
