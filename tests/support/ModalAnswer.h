#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QMetaObject;
class QWidget;

namespace kv::test {

// Answers a real modal dialog for a test of the forms themselves. Arm it before the code under test
// opens the dialog: a single-shot timer, re-armed until then, waits until a modal widget (of the given
// class, when one is given) other than the one active at arming time is shown and active, and then runs
// the action on it once. A dialog that does not come within the time limit fails the test, and one
// that came but is still open a time limit after the action is rejected and fails it, so no test hangs
// in a modal loop.
class ModalAnswer {
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalAnswer(Action action, const QMetaObject *type = nullptr, int timeoutMs = 20000);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const { return m_answered; }
    // The dialog the action ran on, while it exists.
    QWidget *dialog() const { return m_dialog; }

    // An action that clicks the dialog's button with exactly this text; a missing or disabled button
    // fails the test.
    static Action clickButton(const QString &text);

private:
    void poll();
    void watch();
    static void closeDialog(QWidget *widget);

    Action m_action;
    const QMetaObject *m_type;
    QPointer<QWidget> m_ignored;
    QPointer<QWidget> m_dialog;
    int m_timeoutMs;
    int m_remainingMs;
    bool m_answered = false;
    QPointer<QObject> m_timerContext;
};

} // namespace kv::test
