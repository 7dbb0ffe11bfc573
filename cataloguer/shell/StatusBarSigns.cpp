// The status bar's signs: the busy picture, the progress bar and the record count.
#include "cataloguer/shell/Kelvarimondex32.h"

#include "controls/AnimatedImage.h"
#include "controls/TDBStatusLabel.h"

#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace {

// No progress bar shows more than this many steps apart: telling it each item would only cost time.
constexpr int ShownSteps = 1000;

} // namespace

void TKelvarimondex32Main::showBusy(bool busy)
{
    Warning->setActive(busy);
    Warning->setVisible(busy);
    if (busy)
        Warning->repaint();
}

void TKelvarimondex32Main::showProgress(qint64 count)
{
    m_progressCount = std::max<qint64>(count, 0);
    m_progressDone = 0;
    // The bar holds an int: large counts go in larger units.
    m_progressShift = 0;
    while ((m_progressCount >> m_progressShift) > INT_MAX)
        ++m_progressShift;
    ProgressBar1->setRange(0, int(m_progressCount >> m_progressShift));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->repaint();
}

void TKelvarimondex32Main::advanceProgress(qint64 items)
{
    setProgress(m_progressDone + items);
}

void TKelvarimondex32Main::setProgress(qint64 done)
{
    m_progressDone = done;
    const int maximum = ProgressBar1->maximum();
    const int shown = int(std::clamp<qint64>(done, 0, m_progressCount) >> m_progressShift);
    const int stride = std::max(1, maximum / ShownSteps);
    if (shown == maximum || shown - ProgressBar1->value() >= stride || shown < ProgressBar1->value())
        ProgressBar1->setValue(shown);
}

void TKelvarimondex32Main::hideProgress()
{
    ProgressBar1->hide();
}

bool TKelvarimondex32Main::progressShown() const
{
    return ProgressBar1->isVisible();
}

void TKelvarimondex32Main::refreshRecordCount()
{
    if (DBStatusLabel1 != nullptr)
        DBStatusLabel1->refresh();
}
