#include "cataloguer/shell/StatementWait.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Warten.h"
#include "platform/Application.h"

#include <QApplication>
#include <QWidget>

StatementWait::StatementWait(QWidget *owner, kv::CatalogueState &state)
    : m_owner(owner), m_state(state), m_before(kv::setStatementWatcher(this))
{
}

StatementWait::~StatementWait()
{
    kv::setStatementWatcher(m_before);
}

bool StatementWait::stopRequested(const void *run, qint64 runningMs)
{
    if (runningMs < showAfterMs)
        return false;
    // A statement of another run started by the events below: the outer one's box answers for it.
    if (m_inEvents || (m_run != nullptr && m_run != run))
        return m_sessionEnds || m_state.CancelRequested();
    if (m_run == nullptr) {
        m_run = run;
        // The end of the session waits until the statement has stopped and its result is given up.
        m_hold = std::make_unique<kv::SessionEndHold>([this] { m_sessionEnds = true; });
        if (Form1 == nullptr) {
            QWidget *active = QApplication::activeWindow();
            ShowWaitBox(active != nullptr ? active : m_owner, m_state, WaitBoxBlocks::OtherWindows);
            m_ownBox = true;
            m_state.setCancelRequested(false);
        }
    }
    m_inEvents = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_inEvents = false;
    return m_sessionEnds || m_state.CancelRequested();
}

void StatementWait::ended(const void *run)
{
    if (run != m_run)
        return;
    m_run = nullptr;
    if (m_ownBox) {
        FreeWaitBox();
        m_state.setCancelRequested(false);
        m_ownBox = false;
    }
    m_sessionEnds = false;
    // Last: a session that ends meanwhile goes on ending from here.
    m_hold.reset();
}
