#pragma once

#include <QtGlobal>

namespace kv {

// The main window's status bar as the other windows use it, painted at once. The busy picture: shown and
// running, or hidden. The progress bar: shown at 0 of a count of items (a count beyond what the bar holds
// is scaled), moved on by items done (only where the bar shows a change, never past its end), hidden, and
// whether it is shown. The record count: read again from the catalogue.
class StatusBarSigns {
public:
    virtual ~StatusBarSigns() = default;

    virtual void showBusy(bool busy) = 0;
    virtual void showProgress(qint64 count) = 0;
    virtual void advanceProgress(qint64 items = 1) = 0;
    virtual void setProgress(qint64 done) = 0;
    virtual void hideProgress() = 0;
    virtual bool progressShown() const = 0;
    virtual void refreshRecordCount() = 0;
};

} // namespace kv
