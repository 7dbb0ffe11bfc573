#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::test {

// Stands in for the desktop's opener (KV32_SHELL_OPENER) while it lives: a script that writes each
// target it is handed as a line of a file in folder, so a test sees what the shell's "open" opened.
class RecordingOpener {
public:
    explicit RecordingOpener(const QString &folder);
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener &) = delete;
    RecordingOpener &operator=(const RecordingOpener &) = delete;

    // The targets opened so far. The opener runs on its own: waits up to timeoutMs for at least
    // expected of them.
    QStringList opened(qsizetype expected = 0, int timeoutMs = 20000) const;

private:
    QString m_log;
    QByteArray m_saved;
};

} // namespace kv::test
