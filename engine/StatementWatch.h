#pragma once

#include <QtGlobal>

namespace kv {

// What the program does while a statement of a query runs long on the thread that shows its result: it
// shows that it waits and lets the user stop the statement. The engine asks the one watcher every few
// milliseconds from inside SQLite's work on the statement, so the watcher may let the program's events
// run, but it must not use the query it watches (which meanwhile steps no further and reads only the
// rows it has). run tells one query's statements from another's.
class StatementWatcher {
public:
    virtual ~StatementWatcher() = default;
    // The statement has been running this long; true stops it (the query then raises kv::Abort).
    virtual bool stopRequested(const void *run, qint64 runningMs) = 0;
    // The statement of a run that was asked about is over: it ended, failed or was stopped.
    virtual void ended(const void *run) = 0;
};

// The program's watcher; without one, statements run to their end. Returns the one before.
StatementWatcher *setStatementWatcher(StatementWatcher *watcher);
StatementWatcher *statementWatcher();

} // namespace kv
