#include "cataloguer/scan/CommandLineScanView.h"

#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace kv {

CommandLineScanView::CommandLineScanView(TKelvarimondex32Main &main)
    : m_main(main), m_hold([this] { m_ending = true; })
{
}

MessageBoxButton CommandLineScanView::box(MessageBoxKind kind, const QString &)
{
    return messageBoxStyle(kind).escape;
}

void CommandLineScanView::showSettingsDialog()
{
    if (!commandLine::closesItself() && !m_ending)
        m_main.Einstellungen1Click();
}

void CommandLineScanView::progressStart(int maximum)
{
    m_main.showProgress(maximum);
}

void CommandLineScanView::progressStep()
{
    m_main.advanceProgress();
}

void CommandLineScanView::progressEnd()
{
    m_main.hideProgress();
}

void CommandLineScanView::addDescription(const QString &name, const QString &memo)
{
    m_main.hinzu2(name, memo);
}

void CommandLineScanView::letMessagesRun()
{
    // At the first entry of the walk, then every interval.
    if (!m_sinceMessages.isValid() ||
        (++m_askings % askingsPerClockReading == 0 && m_sinceMessages.elapsed() >= messageIntervalMs)) {
        QCoreApplication::processEvents();
        m_sinceMessages.start();
    }
    if (m_ending)
        throw Abort();
}

} // namespace kv
