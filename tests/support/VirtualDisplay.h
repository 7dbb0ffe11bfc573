#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kv::test {

// An X display of the test's own (Xvfb), for running a built program as a user would and working it with
// xdotool; given up with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":n", or empty when the server did not come up.
    const QString &name() const { return m_name; }
    // Runs xdotool on the display and returns what it printed, trimmed; empty when it failed.
    QString xdotool(const QStringList &arguments) const;
    // The visible window of a process whose title contains titlePart (xdotool's id), waiting up to
    // timeoutMs for it; empty when none came.
    QString windowOf(qint64 pid, const QString &titlePart, int timeoutMs = 30000) const;
    // Gives that window the keyboard and types the keys (xdotool's names, "ctrl+d"); false when the
    // window did not come.
    bool keysTo(qint64 pid, const QString &titlePart, const QStringList &keys) const;

private:
    QProcess m_server;
    QString m_name;
};

} // namespace kv::test
