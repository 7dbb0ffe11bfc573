#include "tests/support/SqliteShell.h"

#include <gtest/gtest.h>

namespace kv::test {

namespace {

const QByteArray Done = QByteArrayLiteral("-- erledigt --");

} // namespace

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
    while (!(seen += m_shell.readAllStandardOutput()).contains(Done)) {
        if (!m_shell.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the sqlite3 shell did not answer: "
                          << m_shell.readAllStandardError().toStdString();
            return seen;
        }
    }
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
