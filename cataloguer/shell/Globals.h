#pragma once

#include <QString>

#include <atomic>

// The cataloguer's program-wide state. The flags and counters are shared with the scan workers, hence
// atomic; the two folder strings are set on the main thread before any worker starts and only read
// afterwards.

// Folder of the running program, ending in "/".
extern QString ProgramDir;
// Folder of the file list, ending in "/" (a setting).
extern QString DatenbankPfad;

extern std::atomic<bool> CatalogueOpen;
extern std::atomic<bool> CatalogueSaved;
extern std::atomic<bool> CatalogueBusy;
extern std::atomic<bool> TreeBuildRunning;
extern std::atomic<bool> ForegroundScanRunning;
extern std::atomic<bool> BackgroundScanRunning;
extern std::atomic<bool> ScanInProgress;
extern std::atomic<bool> ScanAbort;
extern std::atomic<bool> CancelRequested;
extern std::atomic<bool> OverviewSQLMode;
extern std::atomic<bool> FileSearchSQLMode;

// Catalogue records added by a scan from descriptions since the last save (autosave trigger).
extern std::atomic<int> ChangeCount;
// Files a running scan has added to the file list.
extern std::atomic<int> NewFileCount;

// Full path of the catalogue last created by "&Neu..." or filled by merging a folder's catalogues.
extern QString KeptCatalogueName;

// Catalogue table
// Full path of the open catalogue.
extern QString CurrentFile;
// The answer of Opened(): whether a catalogue is open, asked before writing into it.
extern std::atomic<bool> OpenedResult;
