/*
 * Answers a modal dialog from inside the nested event loop that opens it. The constructor queues
 * poll, which re-queues itself every pollMs on a timer context owned by this object. Poll first
 * searches for the dialog and, once the action has run, hands over to watch, which waits for the
 * dialog to close. Both phases count m_remainingMs down, and the countdown is reset when the
 * action runs.
 */
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Each poll or watch step subtracts this from the remaining time, so the default 20000 ms limit
// gives about 2000 tries.
constexpr int pollMs = 10;

} // namespace

ModalAnswer::ModalAnswer(Action action, const QMetaObject *type, int timeoutMs)
    : m_action(std::move(action)), m_type(type), m_ignored(QApplication::activeModalWidget()),
      m_timeoutMs(timeoutMs), m_remainingMs(timeoutMs), m_timerContext(new QObject)
{
    // A zero delay defers the first poll until an event loop runs, which lets the code under test
    // go on to open its dialog.
    QTimer::singleShot(0, m_timerContext, [this] { poll(); });
}

ModalAnswer::~ModalAnswer()
{
    // Deleting the context drops any pending single-shot timers, whose lambdas capture this.
    delete m_timerContext;
    if (!m_answered)
        ADD_FAILURE() << "no modal dialog" << (m_type ? std::string(" of class ") + m_type->className() : "")
                      << " came to be answered";
}

void ModalAnswer::poll()
{
    if (m_answered) {
        watch();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    const bool candidate = modal != nullptr && modal != m_ignored && modal->isVisible() &&
                           (m_type == nullptr || m_type->cast(modal) != nullptr);
    // Requiring the dialog to be the active window as well keeps the action off a dialog that is
    // shown but not yet focused.
    if (candidate && QApplication::activeWindow() == modal) {
        m_answered = true;
        m_dialog = modal;
        // The countdown restarts so that watch gets the full limit after the action.
        m_remainingMs = m_timeoutMs;
        m_action(modal);
        watch();
        return;
    }
    m_remainingMs -= pollMs;
    if (m_remainingMs <= 0) {
        // Only a dialog that was found but never activated is closed here; when none was found,
        // the destructor reports the failure.
        if (candidate) {
            ADD_FAILURE() << "the modal dialog was shown but never became the active window";
            closeDialog(modal);
        }
        return;
    }
    QTimer::singleShot(pollMs, m_timerContext, [this] { poll(); });
}

void ModalAnswer::watch()
{
    // A dialog still open long after its answer would hold the test in its modal loop for ever.
    if (!m_dialog || !m_dialog->isVisible())
        return;
    m_remainingMs -= pollMs;
    if (m_remainingMs <= 0) {
        ADD_FAILURE() << "the modal dialog is still open long after it was answered";
        closeDialog(m_dialog);
        return;
    }
    QTimer::singleShot(pollMs, m_timerContext, [this] { poll(); });
}

void ModalAnswer::closeDialog(QWidget *widget)
{
    if (auto *dialog = qobject_cast<QDialog *>(widget))
        dialog->reject();
    else
        widget->close();
}

ModalAnswer::Action ModalAnswer::clickButton(const QString &text)
{
    return [text](QWidget *dialog) {
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text() != text)
                continue;
            if (!button->isEnabled() || !button->isVisible()) {
                ADD_FAILURE() << "button \"" << text.toStdString() << "\" is disabled or hidden";
                return;
            }
            button->click();
            return;
        }
        ADD_FAILURE() << "the dialog has no button \"" << text.toStdString() << "\"";
    };
}

} // namespace kv::test
