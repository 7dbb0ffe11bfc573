#include "cataloguer/export/ExportIndicators.h"

#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/AnimatedImage.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace kv {

namespace {
constexpr int eventInterval = 40; // milliseconds
}

ExportIndicators::ExportIndicators(TKelvarimondex32Main &main, bool busyImage)
    : m_main(main), m_busyImage(busyImage)
{
    CatalogueBusy = true;
    m_main.ProgressBar1->show();
    m_main.ProgressBar1->repaint();
    if (m_busyImage) {
        m_main.Warning->show();
        m_main.Warning->setActive(true);
        m_main.Warning->repaint();
    }
    m_sinceEvents.start();
}

ExportIndicators::~ExportIndicators()
{
    m_main.ProgressBar1->hide();
    m_main.ProgressBar1->setValue(0);
    if (m_busyImage) {
        m_main.Warning->setActive(false);
        m_main.Warning->hide();
    }
    CatalogueBusy = false;
}

void ExportIndicators::start(int count)
{
    m_main.ProgressBar1->setMinimum(0);
    m_main.ProgressBar1->setMaximum(count);
    m_main.ProgressBar1->setValue(0);
    m_count = count;
    // The bar is a few hundred pixels wide: a step per record would only cost time.
    m_step = std::max(1, count / 1000);
}

void ExportIndicators::advance(int done)
{
    if (done % m_step == 0 || done == m_count)
        m_main.ProgressBar1->setValue(done);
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
