/*
 * Records opens by installing a generated shell script as KV32_SHELL_OPENER, and the destructor
 * puts back the earlier value.
 */
#include "tests/support/RecordingOpener.h"

#include "tests/support/TempEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace kv::test {

RecordingOpener::RecordingOpener(const QString &folder)
    : m_log(folder + QStringLiteral("opened.log")), m_saved(qgetenv("KV32_SHELL_OPENER"))
{
    const QString script = folder + QStringLiteral("opener.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the opener");
    // Each argument becomes one line appended to the log, whose path is written into the script in
    // single quotes.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>'" + QFile::encodeName(m_log) +
               "'; done\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("KV32_SHELL_OPENER", QFile::encodeName(script));
}

RecordingOpener::~RecordingOpener()
{
    // isNull tells an unset variable from one set to empty, so an empty value is restored as
    // empty.
    if (m_saved.isNull())
        qunsetenv("KV32_SHELL_OPENER");
    else
        qputenv("KV32_SHELL_OPENER", m_saved);
}

QStringList RecordingOpener::opened(qsizetype expected, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    QStringList targets;
    for (;;) {
        // The whole log is reread every 20 ms, and on timeout the shorter list is returned without
        // failing.
        targets = QString::fromUtf8(readFile(m_log)).split(u'\n', Qt::SkipEmptyParts);
        if (targets.size() >= expected || waited.elapsed() >= timeoutMs)
            return targets;
        QThread::msleep(20);
    }
}

} // namespace kv::test
