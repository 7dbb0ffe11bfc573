#pragma once

namespace kv {
class DataSet;
}

// What the main window's close does when the session asks the program to end (SIGTERM, SIGINT, SIGHUP). A
// running scan has stopped by then: it holds the end back until it has (kv::SessionEndHold). Nobody is
// left to answer a question, so the record being entered in the catalogue is written when it can be (a
// record without a name never is; one the catalogue refuses is dropped and logged); boxes that come up
// meanwhile are reported, not shown (kv::UnattendedDialogs).
void EndForSession(kv::DataSet &catalogue);
