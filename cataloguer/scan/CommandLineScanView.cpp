#include "cataloguer/scan/CommandLineScanView.h"

#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/scan/ScanCommands.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace kv {

CommandLineScanView::CommandLineScanView(ScanCommands &commands, StatusBarSigns &signs)
    : m_commands(commands), m_signs(signs), m_hold([this] { m_ending = true; })
{
}

MessageBoxButton CommandLineScanView::box(MessageBoxKind kind, const QString &)
{
    return messageBoxStyle(kind).escape;
}

void CommandLineScanView::showSettingsDialog()
{
    if (!commandLine::closesItself() && !m_ending)
        m_commands.Einstellungen1Click();
}

void CommandLineScanView::progressStart(int maximum)
{
    m_signs.showProgress(maximum);
}

void CommandLineScanView::progressStep()
{
    m_signs.advanceProgress();
}

void CommandLineScanView::progressEnd()
{
    m_signs.hideProgress();
}

void CommandLineScanView::addDescription(const QString &name, const QString &memo)
{
    m_commands.hinzu2(name, memo);
}

void CommandLineScanView::writeDescriptions()
{
    // A run that ends by itself saves at once: its success line waits until the descriptions are in the
    // catalogue. One that keeps its window leaves the last for the user's save, as the scan window does.
    if (commandLine::closesItself())
        m_commands.writePendingDescription();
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
