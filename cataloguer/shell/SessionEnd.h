#pragma once

#include <functional>

namespace kv {
class DataSet;
}

// Ending the program because the session asks it to (SIGTERM, SIGINT). Nobody is left to answer a
// question, so the program keeps by itself what it can keep.

// How to end the scan that is running: the scan code puts it in place when a scan starts (and takes it
// away with an empty function when the scan has ended). It must return only once the scan has stopped.
void SetRunningScanStopper(std::function<void()> stopper);

// Sets ScanAbort and, while a scan runs, waits for it through the stopper. The close path of the main
// window calls it before anything else when the session ends.
void StopRunningScan();

// What the main window's close does when the session ends: the running scan is stopped, then the record
// being entered in the catalogue is written when it can be (a record without a name never is; a record
// the catalogue refuses is dropped and logged). Message boxes that come up meanwhile are answered as
// closing them would and written to the log instead.
void EndForSession(kv::DataSet &catalogue);
