#include "cataloguer/export/ExportIndicators.h"

#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"

#include <QCoreApplication>

namespace kv {

namespace {
constexpr int eventInterval = 40; // milliseconds
}

ExportIndicators::ExportIndicators(TKelvarimondex32Main &main, bool busyImage)
    : m_main(main), m_busyImage(busyImage)
{
    CatalogueBusy = true;
    m_main.showProgress(0);
    if (m_busyImage)
        m_main.showBusy(true);
    m_sinceEvents.start();
}

ExportIndicators::~ExportIndicators()
{
    m_main.hideProgress();
    if (m_busyImage)
        m_main.showBusy(false);
    CatalogueBusy = false;
}

void ExportIndicators::start(int count)
{
    m_main.showProgress(count);
}

void ExportIndicators::advance(int done)
{
    m_main.setProgress(done);
}

void ExportIndicators::letWindowRepaint()
{
    if (m_sinceEvents.elapsed() >= eventInterval)
        repaintNow();
}

void ExportIndicators::repaintNow()
{
    // The export's own dialog is closed by now: user input must not reach the window while the
    // catalogue is being read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
}

} // namespace kv
