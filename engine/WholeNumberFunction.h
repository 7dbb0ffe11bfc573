#pragma once

struct sqlite3;

namespace kv {

// Registers kv_whole_number(text) on a connection: the text read as a whole number (kv::wholeNumber),
// NULL when it is none, so statements compare numbers stored as texts by the rule the program reads
// them with.
void registerWholeNumberFunction(sqlite3 *db);

} // namespace kv
