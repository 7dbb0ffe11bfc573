/*
 * Holds the run-time flags, counters and catalogue names behind plain accessors. Every flag setter
 * goes through set(), which swaps the atomic and emits changed() only when the stored value really
 * moves. The two name setters compare first and emit on a change in the same way. The counters are
 * stored or incremented without a signal, so watchers of changed() never see them move.
 */
#include "cataloguer/core/CatalogueState.h"

namespace kv {

CatalogueState::CatalogueState(QObject *parent) : QObject(parent) {}

void CatalogueState::set(std::atomic<bool> &flag, bool value)
{
    // exchange() stores the new value and returns the old one in one atomic step, so when two
    // threads set the same value only the one that flipped it emits: false to true returns false
    // and emits, while a second true returns true and stays silent.
    if (flag.exchange(value) != value)
        emit changed();
}

bool CatalogueState::CatalogueOpen() const
{
    return m_catalogueOpen;
}
void CatalogueState::setCatalogueOpen(bool open)
{
    set(m_catalogueOpen, open);
}
bool CatalogueState::CatalogueSaved() const
{
    return m_catalogueSaved;
}
void CatalogueState::setCatalogueSaved(bool saved)
{
    set(m_catalogueSaved, saved);
}
bool CatalogueState::CatalogueBusy() const
{
    return m_catalogueBusy;
}
void CatalogueState::setCatalogueBusy(bool busy)
{
    set(m_catalogueBusy, busy);
}
bool CatalogueState::TreeBuildRunning() const
{
    return m_treeBuildRunning;
}
void CatalogueState::setTreeBuildRunning(bool running)
{
    set(m_treeBuildRunning, running);
}
bool CatalogueState::ForegroundScanRunning() const
{
    return m_foregroundScanRunning;
}
void CatalogueState::setForegroundScanRunning(bool running)
{
    set(m_foregroundScanRunning, running);
}
bool CatalogueState::BackgroundScanRunning() const
{
    return m_backgroundScanRunning;
}
void CatalogueState::setBackgroundScanRunning(bool running)
{
    set(m_backgroundScanRunning, running);
}
bool CatalogueState::ScanInProgress() const
{
    return m_scanInProgress;
}
void CatalogueState::setScanInProgress(bool inProgress)
{
    set(m_scanInProgress, inProgress);
}
bool CatalogueState::ScanAbort() const
{
    return m_scanAbort;
}
void CatalogueState::setScanAbort(bool abort)
{
    set(m_scanAbort, abort);
}
bool CatalogueState::CancelRequested() const
{
    return m_cancelRequested;
}
void CatalogueState::setCancelRequested(bool requested)
{
    set(m_cancelRequested, requested);
}
bool CatalogueState::OverviewSQLMode() const
{
    return m_overviewSQLMode;
}
void CatalogueState::setOverviewSQLMode(bool sqlMode)
{
    set(m_overviewSQLMode, sqlMode);
}
bool CatalogueState::FileSearchSQLMode() const
{
    return m_fileSearchSQLMode;
}
void CatalogueState::setFileSearchSQLMode(bool sqlMode)
{
    set(m_fileSearchSQLMode, sqlMode);
}
bool CatalogueState::OpenedResult() const
{
    return m_openedResult;
}
void CatalogueState::setOpenedResult(bool open)
{
    set(m_openedResult, open);
}

int CatalogueState::ChangeCount() const
{
    return m_changeCount;
}
void CatalogueState::setChangeCount(int count)
{
    // A plain store with no signal, so a reset (to 0, say) is not announced to watchers of
    // changed().
    m_changeCount = count;
}
int CatalogueState::countChange()
{
    // Atomic pre-increment returns the new count, so concurrent callers each get a distinct
    // number: from 4 the caller receives 5.
    return ++m_changeCount;
}
int CatalogueState::NewFileCount() const
{
    return m_newFileCount;
}
void CatalogueState::setNewFileCount(int count)
{
    m_newFileCount = count;
}
int CatalogueState::countNewFile()
{
    return ++m_newFileCount;
}

QString CatalogueState::CurrentFile() const
{
    return m_currentFile;
}
void CatalogueState::setCurrentFile(const QString &path)
{
    // Setting the same path again returns here without a signal.
    if (m_currentFile == path)
        return;
    m_currentFile = path;
    emit changed();
}
QString CatalogueState::KeptCatalogueName() const
{
    return m_keptCatalogueName;
}
void CatalogueState::setKeptCatalogueName(const QString &path)
{
    if (m_keptCatalogueName == path)
        return;
    m_keptCatalogueName = path;
    emit changed();
}

} // namespace kv
