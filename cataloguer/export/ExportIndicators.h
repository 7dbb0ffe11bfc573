#pragma once

#include <QElapsedTimer>

namespace kv {

class CatalogueState;
class StatusBarSigns;

// The signs of a running export: CatalogueBusy set, the status bar's progress bar (and, for the
// catalogue's exports, the busy image) shown. All of it is undone when the guard goes, also after a
// failure.
class ExportIndicators {
public:
    ExportIndicators(StatusBarSigns &signs, CatalogueState &state, bool busyImage);
    ~ExportIndicators();
    ExportIndicators(const ExportIndicators &) = delete;
    ExportIndicators &operator=(const ExportIndicators &) = delete;

    // The progress bar from 0 to count, at 0.
    void start(int count);
    // Moves the bar to the records done.
    void advance(int done);
    // Lets queued window events run (paints, timers), no user input, at most every few hundredths of a
    // second so that the export keeps its speed.
    void letWindowRepaint();
    // The same at once.
    void repaintNow();

private:
    StatusBarSigns &m_signs;
    CatalogueState &m_state;
    bool m_busyImage;
    QElapsedTimer m_sinceEvents;
};

} // namespace kv
