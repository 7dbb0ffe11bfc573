#include "cataloguer/core/CatalogueState.h"

#include "cataloguer/shell/Globals.h"

namespace kv {

CatalogueState::CatalogueState(QObject *parent) : QObject(parent) {}

void CatalogueState::set(std::atomic<bool> &flag, bool value)
{
    if (flag.exchange(value) != value)
        emit changed();
}

bool CatalogueState::CatalogueOpen() const
{
    return ::CatalogueOpen;
}
void CatalogueState::setCatalogueOpen(bool open)
{
    set(::CatalogueOpen, open);
}
bool CatalogueState::CatalogueSaved() const
{
    return ::CatalogueSaved;
}
void CatalogueState::setCatalogueSaved(bool saved)
{
    set(::CatalogueSaved, saved);
}
bool CatalogueState::CatalogueBusy() const
{
    return ::CatalogueBusy;
}
void CatalogueState::setCatalogueBusy(bool busy)
{
    set(::CatalogueBusy, busy);
}
bool CatalogueState::TreeBuildRunning() const
{
    return ::TreeBuildRunning;
}
void CatalogueState::setTreeBuildRunning(bool running)
{
    set(::TreeBuildRunning, running);
}
bool CatalogueState::ForegroundScanRunning() const
{
    return ::ForegroundScanRunning;
}
void CatalogueState::setForegroundScanRunning(bool running)
{
    set(::ForegroundScanRunning, running);
}
bool CatalogueState::BackgroundScanRunning() const
{
    return ::BackgroundScanRunning;
}
void CatalogueState::setBackgroundScanRunning(bool running)
{
    set(::BackgroundScanRunning, running);
}
bool CatalogueState::ScanInProgress() const
{
    return ::ScanInProgress;
}
void CatalogueState::setScanInProgress(bool inProgress)
{
    set(::ScanInProgress, inProgress);
}
bool CatalogueState::ScanAbort() const
{
    return ::ScanAbort;
}
void CatalogueState::setScanAbort(bool abort)
{
    set(::ScanAbort, abort);
}
bool CatalogueState::CancelRequested() const
{
    return ::CancelRequested;
}
void CatalogueState::setCancelRequested(bool requested)
{
    set(::CancelRequested, requested);
}
bool CatalogueState::OverviewSQLMode() const
{
    return ::OverviewSQLMode;
}
void CatalogueState::setOverviewSQLMode(bool sqlMode)
{
    set(::OverviewSQLMode, sqlMode);
}
bool CatalogueState::FileSearchSQLMode() const
{
    return ::FileSearchSQLMode;
}
void CatalogueState::setFileSearchSQLMode(bool sqlMode)
{
    set(::FileSearchSQLMode, sqlMode);
}
bool CatalogueState::OpenedResult() const
{
    return ::OpenedResult;
}
void CatalogueState::setOpenedResult(bool open)
{
    set(::OpenedResult, open);
}

int CatalogueState::ChangeCount() const
{
    return ::ChangeCount;
}
void CatalogueState::setChangeCount(int count)
{
    ::ChangeCount = count;
}
int CatalogueState::countChange()
{
    return ++::ChangeCount;
}
int CatalogueState::NewFileCount() const
{
    return ::NewFileCount;
}
void CatalogueState::setNewFileCount(int count)
{
    ::NewFileCount = count;
}
int CatalogueState::countNewFile()
{
    return ++::NewFileCount;
}

QString CatalogueState::CurrentFile() const
{
    return ::CurrentFile;
}
void CatalogueState::setCurrentFile(const QString &path)
{
    if (::CurrentFile == path)
        return;
    ::CurrentFile = path;
    emit changed();
}
QString CatalogueState::KeptCatalogueName() const
{
    return ::KeptCatalogueName;
}
void CatalogueState::setKeptCatalogueName(const QString &path)
{
    if (::KeptCatalogueName == path)
        return;
    ::KeptCatalogueName = path;
    emit changed();
}

} // namespace kv
