#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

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
    // Starts program on the display as a user runs it (on X, with errors on the test's own stream unless
    // channels says otherwise) and with runtime, made here for the user alone, as its runtime folder;
    // false when it did not start.
    bool start(QProcess &process, const QString &program, const QString &runtime,
               QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) const;
    // Runs xdotool on the display and returns what it printed, trimmed; empty when it failed.
    QString xdotool(const QStringList &arguments) const;
    // The visible window of a process whose title contains titlePart (xdotool's id), waiting up to
    // timeoutMs for it; empty when none came.
    QString windowOf(qint64 pid, const QString &titlePart, int timeoutMs = 30000) const;
    // Gives that window the keyboard and types the keys (xdotool's names, "ctrl+d"); false when the
    // window did not come.
    bool keysTo(qint64 pid, const QString &titlePart, const QStringList &keys) const;
    // The same for a window known by its id.
    void keysTo(const QString &window, const QStringList &keys) const;
    // Gives the window the keyboard and types the text.
    void typeTo(const QString &window, const QString &text) const;
    // Clicks the left mouse button at (x, y) inside the window, counted from its top left corner.
    void clickAt(const QString &window, int x, int y) const;
    // The width of the window; 0 when it is not known.
    int widthOf(const QString &window) const;

    // The state the window manager gives a window (ICCCM's WM_STATE): "Normal", "Iconic" (minimised);
    // empty for a window it does not manage.
    QString windowState(const QString &window) const;

    // Starts openbox on the display with its own default settings (never the user's) and waits until it
    // manages windows; false when it did not come up. It goes with the display.
    bool startWindowManager();
    // Returns once the window manager has handled every request sent before the call (a minimise, say),
    // so what is on screen is its answer to them; false when it did not answer.
    bool windowManagerCaughtUp();

private:
    QProcess m_server;
    QProcess m_windowManager;
    std::unique_ptr<QTemporaryDir> m_windowManagerHome;
    QString m_name;
    int m_desktops = 0;
};

} // namespace kv::test
