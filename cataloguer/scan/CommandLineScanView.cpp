#include "cataloguer/scan/CommandLineScanView.h"

#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QProgressBar>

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
    m_main.ProgressBar1->setMinimum(0);
    m_main.ProgressBar1->setMaximum(maximum);
    m_main.ProgressBar1->setValue(0);
    m_main.ProgressBar1->show();
}

void CommandLineScanView::progressStep()
{
    QProgressBar &bar = *m_main.ProgressBar1;
    bar.setValue(std::min(bar.maximum(), bar.value() + 1));
}

void CommandLineScanView::progressEnd()
{
    m_main.ProgressBar1->hide();
    m_main.ProgressBar1->setValue(0);
}

void CommandLineScanView::addDescription(const QString &name, const QString &memo)
{
    m_main.hinzu2(name, memo);
}

void CommandLineScanView::letMessagesRun()
{
    // At the first entry of the walk, then every interval.
    if (!m_sinceMessages.isValid() || m_sinceMessages.elapsed() >= messageIntervalMs) {
        QCoreApplication::processEvents();
        m_sinceMessages.start();
    }
    if (m_ending)
        throw Abort();
}

} // namespace kv
