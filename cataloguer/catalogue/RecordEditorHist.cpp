/*
 * Keeps the process's one Hist reader in a function-local static. setReader swaps it and read
 * calls it under one mutex, so no swap can happen in the middle of a call. An empty reader yields
 * nothing.
 */
#include "cataloguer/catalogue/RecordEditorHist.h"

#include <mutex>

namespace kv {

namespace {
std::mutex readerMutex;
RecordEditorHist::Reader &currentReader()
{
    static RecordEditorHist::Reader reader;
    return reader;
}
} // namespace

void RecordEditorHist::setReader(Reader reader)
{
    const std::lock_guard lock(readerMutex);
    currentReader() = std::move(reader);
}

std::optional<HistValues> RecordEditorHist::read()
{
    const std::lock_guard lock(readerMutex);
    if (!currentReader())
        return std::nullopt;
    return currentReader()();
}

} // namespace kv
