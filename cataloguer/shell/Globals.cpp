/*
 * Defines the program-wide state with its start values: no catalogue open, nothing unsaved,
 * nothing running or cancelled, both counters at zero.
 */
#include "cataloguer/shell/Globals.h"

QString ProgramDir;
QString DatenbankPfad;

std::atomic<bool> CatalogueOpen{false};
// Starts true: with no catalogue open there is nothing left to save.
std::atomic<bool> CatalogueSaved{true};
std::atomic<bool> CatalogueBusy{false};
std::atomic<bool> TreeBuildRunning{false};
std::atomic<bool> ForegroundScanRunning{false};
std::atomic<bool> BackgroundScanRunning{false};
std::atomic<bool> ScanInProgress{false};
std::atomic<bool> ScanAbort{false};
std::atomic<bool> CancelRequested{false};
std::atomic<bool> OverviewSQLMode{false};
std::atomic<bool> FileSearchSQLMode{false};

std::atomic<int> ChangeCount{0};
std::atomic<int> NewFileCount{0};

QString KeptCatalogueName;

QString CurrentFile;
std::atomic<bool> OpenedResult{false};
