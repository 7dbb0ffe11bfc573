/*
 * Keeps the program's single statement watcher in a plain pointer; installing one hands back the
 * one it replaced.
 */
#include "engine/StatementWatch.h"

#include <utility>

namespace kv {

namespace {

StatementWatcher *installed = nullptr;

} // namespace

StatementWatcher *setStatementWatcher(StatementWatcher *watcher)
{
    return std::exchange(installed, watcher);
}

StatementWatcher *statementWatcher()
{
    return installed;
}

} // namespace kv
