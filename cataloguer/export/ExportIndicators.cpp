#include "cataloguer/export/ExportIndicators.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/StatusBarSigns.h"

#include <QCoreApplication>

namespace kv {

namespace {
constexpr int eventInterval = 40; // milliseconds
}

ExportIndicators::ExportIndicators(StatusBarSigns &signs, CatalogueState &state, bool busyImage)
    : m_signs(signs), m_state(state), m_busyImage(busyImage)
{
    m_state.setCatalogueBusy(true);
    m_signs.showProgress(0);
    if (m_busyImage)
        m_signs.showBusy(true);
    m_sinceEvents.start();
}

ExportIndicators::~ExportIndicators()
{
    m_signs.hideProgress();
    if (m_busyImage)
        m_signs.showBusy(false);
    m_state.setCatalogueBusy(false);
}

void ExportIndicators::start(int count)
{
    m_signs.showProgress(count);
}

void ExportIndicators::advance(int done)
{
    m_signs.setProgress(done);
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
