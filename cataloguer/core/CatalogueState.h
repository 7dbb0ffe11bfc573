#pragma once

#include <QObject>
#include <QString>

#include <atomic>

namespace kv {

// The catalogue's run-time state: whether a catalogue is open, saved and busy, which long run goes on (the
// tree build, the scans) and whether it is to stop, what the overview and the file search show, the
// counters of the autosave and of a scan, and the names of the catalogue. One object owns it for the whole
// program (the main window) and hands it to the windows and runs that use it.
//
// The flags and counters are read and set by the scan workers too, hence atomic; the names are used on
// the main thread only. changed() follows every flag or name that takes a new value, on the thread that
// set it (receivers on another thread get it queued); the counters move too often to be announced.
class CatalogueState : public QObject {
    Q_OBJECT
public:
    explicit CatalogueState(QObject *parent = nullptr);

    bool CatalogueOpen() const;
    void setCatalogueOpen(bool open);
    bool CatalogueSaved() const;
    void setCatalogueSaved(bool saved);
    // An export, the tree build, an import or a deletion run works through the catalogue.
    bool CatalogueBusy() const;
    void setCatalogueBusy(bool busy);
    bool TreeBuildRunning() const;
    void setTreeBuildRunning(bool running);
    bool ForegroundScanRunning() const;
    void setForegroundScanRunning(bool running);
    bool BackgroundScanRunning() const;
    void setBackgroundScanRunning(bool running);
    // The foreground scan's walk runs (set just before it, cleared at its end and by "&Abbrechen").
    bool ScanInProgress() const;
    void setScanInProgress(bool inProgress);
    // The scan's walk stops before its next entry.
    bool ScanAbort() const;
    void setScanAbort(bool abort);
    // "Abbrechen" of the wait box.
    bool CancelRequested() const;
    void setCancelRequested(bool requested);
    // The overview shows the query result KV32SQL, not the catalogue table.
    bool OverviewSQLMode() const;
    void setOverviewSQLMode(bool sqlMode);
    // The file search shows its query's result, not the file list.
    bool FileSearchSQLMode() const;
    void setFileSearchSQLMode(bool sqlMode);
    // The answer of Opened(): whether a catalogue is open, asked before writing into it.
    bool OpenedResult() const;
    void setOpenedResult(bool open);

    // Catalogue records added by a scan from descriptions since the last save (the autosave's trigger).
    int ChangeCount() const;
    void setChangeCount(int count);
    // Counts one more change and returns the count.
    int countChange();
    // Files a running scan has added to the file list.
    int NewFileCount() const;
    void setNewFileCount(int count);
    // Counts one more file and returns the count.
    int countNewFile();

    // Full path of the open catalogue.
    QString CurrentFile() const;
    void setCurrentFile(const QString &path);
    // Full path of the catalogue last created by "&Neu..." or filled by merging a folder's catalogues.
    QString KeptCatalogueName() const;
    void setKeptCatalogueName(const QString &path);

signals:
    void changed();

private:
    void set(std::atomic<bool> &flag, bool value);

    std::atomic<bool> m_catalogueOpen{false};
    std::atomic<bool> m_catalogueSaved{true};
    std::atomic<bool> m_catalogueBusy{false};
    std::atomic<bool> m_treeBuildRunning{false};
    std::atomic<bool> m_foregroundScanRunning{false};
    std::atomic<bool> m_backgroundScanRunning{false};
    std::atomic<bool> m_scanInProgress{false};
    std::atomic<bool> m_scanAbort{false};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_overviewSQLMode{false};
    std::atomic<bool> m_fileSearchSQLMode{false};
    std::atomic<bool> m_openedResult{false};
    std::atomic<int> m_changeCount{0};
    std::atomic<int> m_newFileCount{0};
    QString m_currentFile;
    QString m_keptCatalogueName;
};

} // namespace kv
